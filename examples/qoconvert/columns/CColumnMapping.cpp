/*
 * Keeps a conversion's output columns and their three project sections in step. ReadConfig parses
 * functions, composition and column choice into locals and takes them over only at the end; Build
 * then lays them over an input's rows. The class owns the composed source the handler makes at
 * construction. The view reads either that source or the input rows directly, depending on whether
 * a composition is held. Functions are rebuilt lazily, on the first call after a Build, from the
 * input's columns plus the project's other functions. A selection read from the project waits in
 * m_selection until the next Build consumes it.
 */
#include "CColumnMapping.h"

#include <COutputFilterSource.h>
#include <CQoConfigFile.h>
#include <CQoException.h>
#include <CQoOutputSource.h>
#include <CQoString.h>
#include <QoLimits.h>

#include <algorithm>

namespace {
// Section names shared by ReadConfig and WriteConfig; whether each section exists decides what the
// project defines.
const char kFunctions[] = "Funktionen";
const char kComposition[] = "Spalten";
const char kSelection[] = "Spaltenauswahl";

// Numbered key: Key("Funktion", 3, "Id") gives "Funktion3Id", the same scheme on reading and
// writing, so written keys read back.
CQoString Key(const char* prefix, int n, const char* suffix)
{
    CQoString key;
    key.Format("%s%d%s", prefix, n, suffix);
    return key;
}

// Key of part j of function k: PartKey(2, 0, "Trenner") gives "Funktion2Teil0Trenner".
CQoString PartKey(int function, int part, const char* suffix)
{
    CQoString key;
    key.Format("Funktion%dTeil%d%s", function, part, suffix);
    return key;
}

// Compares two combinations position by position, so the same parts in another order count as
// different. Each part's function id, separator and always flag must all match; names are not
// compared.
bool SameParts(const std::vector<CFunctionManager::CCombiPart>& a, const std::vector<CFunctionManager::CCombiPart>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].GetFunctionId() != b[i].GetFunctionId() || a[i].GetSeparator() != b[i].GetSeparator() ||
            a[i].GetAlwaysSeparate() != b[i].GetAlwaysSeparate())
            return false;
    return true;
}
} // namespace

// The handler starts as an output composition, so the composed source made from it exists before
// any Build.
CColumnMapping::CColumnMapping()
    : m_handler(CMultiColumnHandler::composeOutput), m_pComposed(nullptr), m_pRecords(nullptr), m_nInputColumns(0),
      m_bFunctionsBuilt(false), m_bDefined(false), m_bComposition(false), m_bSelectionPending(false)
{
    // The handler makes this source; the destructor releases it through Delete.
    m_pComposed = m_handler.CreateMultiColumnOutputSource();
    m_view.SetComposed(m_pComposed);
}

CColumnMapping::~CColumnMapping()
{
    // The view is detached first, so it holds no pointer to the source that is released next.
    m_view.SetComposed(nullptr);
    if (m_pComposed != nullptr)
        m_pComposed->Delete();
}

void CColumnMapping::ReadConfig(const CQoConfigFile& config)
{
    // Read completely before anything is taken over: a project refused for
    // one bad value leaves the columns as they were.
    CFunctionManager functions;
    if (config.HasSection(kFunctions)) {
        int count = 0;
        // The count is bounded to 0..qolimits::maxColumns by GetValue's range arguments.
        config.GetValue(kFunctions, "Funktionen", count, 0, qolimits::maxColumns);
        for (int k = 0; k < count; ++k) {
            long id = 0;
            // A function without an Id key is skipped, but k still advances, so gaps in the
            // numbering are tolerated.
            if (!config.GetValue(kFunctions, Key("Funktion", k, "Id"), id))
                continue;
            CQoString name;
            config.GetValue(kFunctions, Key("Funktion", k, "Name"), name);
            int parts = 0;
            // Without a Teile key, parts stays 0 and the function is a plain one with an empty
            // combination.
            config.GetValue(kFunctions, Key("Funktion", k, "Teile"), parts, 0, qolimits::maxColumns);
            std::vector<CFunctionManager::CCombiPart> combination;
            for (int j = 0; j < parts; ++j) {
                long part = 0;
                // A part without an Id is skipped; the remaining parts keep their order.
                if (!config.GetValue(kFunctions, PartKey(k, j, "Id"), part))
                    continue;
                CQoString separator;
                config.GetValue(kFunctions, PartKey(k, j, "Trenner"), separator);
                int always = 0;
                // Any nonzero Immer counts as true.
                config.GetValue(kFunctions, PartKey(k, j, "Immer"), always);
                combination.push_back(CFunctionManager::CCombiPart(part, separator.GetString(), always != 0));
            }
            CFunctionManager::CFunction function(id, name.GetString());
            function.SetCombination(combination);
            functions.AddFunction(function);
        }
    }

    // Parsed into a separate handler, so a refused composition leaves m_handler untouched.
    CMultiColumnHandler composition(CMultiColumnHandler::composeOutput);
    const bool hasComposition = config.HasSection(kComposition);
    // A false return means the section does not hold an output composition; the throw happens
    // before any member is changed.
    if (hasComposition && !composition.ReadConfig(config, kComposition))
        CQoException::Throw("Der Abschnitt [Spalten] beschreibt keine Zusammensetzung der Ausgabespalten "
                            "(MultiColumnType=1 fehlt).",
                            kComposition);

    CColumnView::Selection selection;
    const bool hasSelection = config.HasSection(kSelection);
    if (hasSelection) {
        int count = 0;
        config.GetValue(kSelection, "Spalten", count, 0, qolimits::maxColumns);
        for (int k = 0; k < count; ++k) {
            CQoString name;
            // An entry without a name is skipped.
            if (!config.GetValue(kSelection, Key("Spalte", k, "Name"), name))
                continue;
            // Defaults to 1, so a column listed without Ausgabe is written.
            int written = 1;
            config.GetValue(kSelection, Key("Spalte", k, "Ausgabe"), written);
            selection.push_back(std::make_pair(CString(name.GetString()), written != 0));
        }
    }

    // Members change only from here on; every throw lies above.
    m_functions = functions;
    if (hasComposition) {
        m_handler = composition; // the composed source follows the handler
        // Points the new handler at the rows of the last Build, which are null before the first
        // Build.
        m_handler.SetWriteOutputSource(m_pRecords);
    }
    // Without [Spalten], the handler keeps its old content, but a false flag makes the next Build
    // replace it with the default composition.
    m_bComposition = hasComposition;
    m_selection = selection;
    // Pending only when the section exists; otherwise Build keeps the view's current choice.
    m_bSelectionPending = hasSelection;
    // Set when any of the three sections exists; it gates WriteConfig and whether FunctionName
    // uses stored names.
    m_bDefined = config.HasSection(kFunctions) || hasComposition || hasSelection;
}

void CColumnMapping::WriteConfig(CQoConfigFile& config) const
{
    // Sections this program could not read stay for the user to mend.
    if (!m_bDefined)
        return;
    // All three sections are cleared first, so keys left from a larger earlier count do not
    // linger.
    config.DeleteSection(kFunctions);
    config.DeleteSection(kComposition);
    config.DeleteSection(kSelection);

    const int count = m_functions.GetNumFunctions();
    config.SetValue(kFunctions, "Funktionen", count);
    for (int k = 0; k < count; ++k) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        m_functions.GetFunctionAt(k, function);
        config.SetValue(kFunctions, Key("Funktion", k, "Id"), function.GetId());
        config.SetValue(kFunctions, Key("Funktion", k, "Name"), (const char*)function.GetName());
        const std::vector<CFunctionManager::CCombiPart> parts = function.GetCombination();
        // A plain function gets no Teile key, which ReadConfig reads back as zero parts.
        if (parts.empty())
            continue;
        config.SetValue(kFunctions, Key("Funktion", k, "Teile"), static_cast<int>(parts.size()));
        for (size_t j = 0; j < parts.size(); ++j) {
            const int part = static_cast<int>(j);
            config.SetValue(kFunctions, PartKey(k, part, "Id"), parts[j].GetFunctionId());
            config.SetValue(kFunctions, PartKey(k, part, "Trenner"), (const char*)parts[j].GetSeparator());
            config.SetValue(kFunctions, PartKey(k, part, "Immer"), parts[j].GetAlwaysSeparate() ? 1 : 0);
        }
    }

    // Without a composition of its own the project follows the input's columns.
    if (m_bComposition)
        m_handler.WriteConfig(config, kComposition);

    // A selection still waiting for Build is written as it was read, because the view does not
    // reflect it yet; otherwise the view's current entries are written.
    const CColumnView::Selection selection =
        m_bSelectionPending ? m_selection : const_cast<CColumnView&>(m_view).GetSelection();
    // An empty selection is written as Spalten=0; on reading back, Sync then appends every column
    // ticked.
    config.SetValue(kSelection, "Spalten", static_cast<int>(selection.size()));
    for (size_t k = 0; k < selection.size(); ++k) {
        config.SetValue(kSelection, Key("Spalte", static_cast<int>(k), "Name"), (const char*)selection[k].first);
        config.SetValue(kSelection, Key("Spalte", static_cast<int>(k), "Ausgabe"), selection[k].second ? 1 : 0);
    }
}

void CColumnMapping::Build(COutputFilterSource& records)
{
    // Keep the choice made for the columns as they were.
    const CColumnView::Selection wanted = m_bSelectionPending ? m_selection : m_view.GetSelection();
    // Cleared once consumed, so a later Build keeps the view's own choice instead of reapplying
    // the project's.
    m_bSelectionPending = false;

    // Not owned; FunctionName and later handler replacements read the rows through this pointer.
    m_pRecords = &records;
    m_handler.SetWriteOutputSource(&records);
    // Clamped to 0..maxColumns: a negative count becomes 0, and a wider input maps only its first
    // maxColumns columns.
    m_nInputColumns = std::max(0, std::min(records.GetNumColumns(), qolimits::maxColumns));
    // The functions only for the page that shows them: the manager sorts
    // anew with every function added, too slow for wide inputs in a run.
    m_bFunctionsBuilt = false;
    if (!m_bComposition) {
        BuildDefaultComposition();
    } else {
        // Every input column can be composed, also one the input has gained.
        for (int i = 0; i < m_nInputColumns; ++i) {
            // Inner ids are input column + 1. A stored column already present stays as the project
            // defined it. Example: a composition stored for 3 inputs, built over 5, gains inner
            // columns 4 and 5 with no outer assignment.
            if (m_handler.FindInnerColumn(i + 1) >= 0)
                continue;
            m_handler.AddInnerColumn(i + 1, i + 1, FunctionName(i), i);
        }
    }
    // Without a composition of the project's the columns are the input's as
    // read: the view reads them straight (the handler holds the same
    // composition for the page that edits it).
    m_view.SetComposed(m_bComposition ? m_pComposed : &records);
    // Sync comes after SetComposed because SetComposed thaws the view, and Sync must read the
    // names of the source now in place.
    m_view.Sync(wanted);
}

std::vector<CQoString> CColumnMapping::MissingSources() const
{
    std::vector<CQoString> missing;
    // A default composition is built from the input itself, so only a stored one can read columns
    // the input lacks.
    if (!m_bComposition)
        return missing;
    for (int index = 0; index < m_handler.NumInnerColumns(); ++index) {
        const int source = m_handler.GetInnerSourceColumn(index);
        CQoString outer, inner;
        // Sources are 0-based, so source >= m_nInputColumns lies past the input. An inner column
        // with no outer name is left out. Example: with 3 inputs, source 4 is reported as input
        // column 5 of 3.
        if (source < m_nInputColumns || m_handler.GetOuterNameOfInnerColumn(index, outer) < 0)
            continue;
        m_handler.GetInnerColName(index, inner, true);
        CQoString text;
        text.Format("Die Ausgabespalte '%s' liest '%s' aus der Eingabespalte %d, die Eingabe hat aber nur %d "
                    "Spalten: der Teil bleibt leer.",
                    outer.GetString(), inner.GetString(), source + 1, m_nInputColumns);
        missing.push_back(text);
    }
    return missing;
}

// Input column i is function i + 1. The project's name wins only when the columns are defined and
// the name is not empty; otherwise the input's own column name is used, which needs the records
// set by Build.
CString CColumnMapping::FunctionName(int column)
{
    CFunctionManager::CFunction stored(column + 1, CString());
    if (m_bDefined && m_functions.GetFunction(column + 1, stored) && !stored.GetName().IsEmpty())
        return stored.GetName();
    CString name;
    m_pRecords->GetName(column, name, 0);
    return name;
}

CFunctionManager& CColumnMapping::Functions()
{
    // Rebuilds only after a Build has set the records and not since; before any Build the
    // project's functions are returned as read.
    if (!m_bFunctionsBuilt && m_pRecords != nullptr)
        BuildFunctions();
    return m_functions;
}

void CColumnMapping::BuildFunctions()
{
    m_bFunctionsBuilt = true;
    // The input's columns are the plain functions; what else the project
    // defines (combinations) stays as it is. Functions of columns the input no
    // longer has are dropped, combinations then skip those parts.
    CFunctionManager rebuilt;
    // Input column i is function i + 1: the predefined range holds them all.
    if (m_nInputColumns > rebuilt.GetMaxPredefinedId()) {
        rebuilt.SetMaxPredefinedId(m_nInputColumns);
        rebuilt.SetMinUserdefinedId(m_nInputColumns + 1);
    }
    for (int i = 0; i < m_nInputColumns; ++i) {
        // FunctionName still reads the old m_functions here, so names stored by the project carry
        // over before the list is replaced.
        CFunctionManager::CFunction function(i + 1, FunctionName(i));
        rebuilt.AddFunction(function);
    }
    long nextCombi = rebuilt.GetMinCombiId();
    long nextUser = rebuilt.GetMinUserdefinedId();
    for (int k = 0; k < m_functions.GetNumFunctions(); ++k) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        if (!m_functions.GetFunctionAt(k, function))
            continue;
        // Types come from the rebuilt ranges, so an old function whose id now lies in the
        // predefined range is dropped in favour of the input column's own.
        const CFunctionManager::type kind = rebuilt.Id2Type(function.GetId());
        if (kind == CFunctionManager::predefinedType)
            continue;
        // The next ids are raised past every kept id, so new functions do not collide with stored
        // ones. Example: a kept combination at the minimum combi id + 4 moves the next combi id to
        // minimum + 5.
        if (kind == CFunctionManager::combiType)
            nextCombi = std::max(nextCombi, function.GetId() + 1);
        if (kind == CFunctionManager::userdefinedType)
            nextUser = std::max(nextUser, function.GetId() + 1);
        rebuilt.AddFunction(function);
    }
    // The next predefined id follows the last input column.
    rebuilt.SetNextPredefinedId(m_nInputColumns + 1);
    rebuilt.SetNextCombiId(nextCombi);
    rebuilt.SetNextUserdefinedId(nextUser);
    m_functions = rebuilt;
}

void CColumnMapping::BuildDefaultComposition()
{
    // Empties the composition completely, then gives each input column i an inner column with id i
    // + 1 reading column i, an outer column i under the input's name, and an assignment of that
    // inner column to outer column i without separator.
    m_handler.ClearAssignments();
    m_handler.DeleteColumns(true);
    m_handler.DeleteColumns(false);
    for (int i = 0; i < m_nInputColumns; ++i) {
        CString name;
        m_pRecords->GetName(i, name, 0);
        m_handler.AddInnerColumn(i + 1, i + 1, FunctionName(i), i);
        m_handler.AddOuterColumn(i, name);
        m_handler.AddAssignment(i, i + 1, "", false);
    }
}

std::vector<long> CColumnMapping::OuterFunctions()
{
    // Called first so the function list holds the input's columns before combinations are matched
    // against it or added to it.
    Functions();
    std::vector<long> result;
    for (int i = 0; i < m_handler.NumOuterColumns(); ++i) {
        const int outerId = m_handler.GetOuterColumnId(i);
        std::vector<CFunctionManager::CCombiPart> parts;
        // Collects, in assignment order, the parts assigned to this outer column; an inner column
        // whose function is negative is skipped.
        for (int a = 0; a < m_handler.NumAssignments(); ++a) {
            int outer = -1, inner = -1;
            bool always = false;
            CQoString separator;
            if (!m_handler.GetAssignment(a, outer, inner, separator, always) || outer != outerId)
                continue;
            const long function = m_handler.GetInnerFunction(m_handler.FindInnerColumn(inner));
            if (function >= 0)
                parts.push_back(CFunctionManager::CCombiPart(function, separator.GetString(), always));
        }
        // An outer column with no usable parts gets unusedFunction.
        if (parts.empty()) {
            result.push_back(CFunctionManager::unusedFunction);
            continue;
        }
        // A single part without separator or always flag is just that input column's function, so
        // no combination is needed.
        if (parts.size() == 1 && parts[0].GetSeparator().IsEmpty() && !parts[0].GetAlwaysSeparate()) {
            result.push_back(parts[0].GetFunctionId());
            continue;
        }
        long found = -1;
        // The first stored function with equal parts is taken.
        for (int k = 0; k < m_functions.GetNumFunctions() && found < 0; ++k) {
            CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
            if (m_functions.GetFunctionAt(k, function) && SameParts(function.GetCombination(), parts))
                found = function.GetId();
        }
        if (found < 0) {
            // Named as the combination dialog names one: each part's separator
            // and function.
            CString name;
            // The name concatenates each part's separator and function name. Example: A with an
            // empty separator and B with ", " give "A, B".
            for (const CFunctionManager::CCombiPart& part : parts) {
                CFunctionManager::CFunction function(part.GetFunctionId(), CString());
                m_functions.GetFunction(part.GetFunctionId(), function);
                name += part.GetSeparator() + function.GetName();
            }
            CString unique = name;
            // A taken name gets a counter, always formatted from the base name: "A, B" taken gives
            // "A, B (2)", then "A, B (3)".
            for (int n = 2; m_functions.ExistsFunction(unique); ++n)
                unique.Format("%s (%d)", (const char*)name, n);
            CFunctionManager::CFunction combination(m_functions.GetNextCombiId(true), unique);
            combination.SetCombination(parts);
            m_functions.AddFunction(combination);
            found = combination.GetId();
        }
        result.push_back(found);
    }
    return result;
}

void CColumnMapping::TakeComposition(const CMultiColumnHandler& edited, bool sameIds)
{
    // The choice made for each column, under the name the column carries in
    // the new composition: a renamed column keeps its place and tick.
    CColumnView::Selection keep;
    std::vector<int> ids;
    // Entries are read before m_handler is replaced, because each entry's column must be resolved
    // to an outer id in the old handler.
    for (int i = 0, n = m_view.GetEntryCount(); i < n; ++i) {
        COutputFilterSource::CEntry entry;
        if (!m_view.GetEntry(i, entry))
            continue;
        keep.push_back(std::make_pair(entry.GetName(), entry.GetSelected()));
        ids.push_back(m_handler.GetOuterColumnId(entry.GetColumn()));
    }
    m_handler = edited;
    // Rebinds the new handler to the rows of the last Build, as ReadConfig does.
    m_handler.SetWriteOutputSource(m_pRecords);
    if (sameIds) {
        CColumnView::Selection renamed;
        for (size_t i = 0; i < keep.size(); ++i) {
            // Looks up each kept entry's outer id in the new composition, so a renamed column is
            // matched by its new name in Sync; a deleted column drops out.
            const int index = m_handler.FindOuterColumn(ids[i]);
            if (index < 0)
                continue; // the column was deleted
            CString name;
            m_view.GetSourceName(index, name, 0);
            renamed.push_back(std::make_pair(name, keep[i].second));
        }
        keep.swap(renamed);
    }
    // The edited composition now counts as the project's and WriteConfig writes it; a selection
    // still pending from the file gives way to the kept one.
    m_bComposition = true;
    m_bDefined = true;
    m_bSelectionPending = false;
    // SetComposed thaws the view before Sync rebuilds the entries over the composed source.
    m_view.SetComposed(m_pComposed);
    m_view.Sync(keep);
}
