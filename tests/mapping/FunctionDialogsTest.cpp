// The combination and function manager dialogs on real windows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CCombiColumnConfig.h"
#include "CFunctionManagerConfig.h"
#include "MfcTestHost.h"
#include "resource.h"

using qotest::Answering;
using qotest::Dialog;
using qotest::DialogScript;
using CPart = CFunctionManager::CCombiPart;
using CFunction = CFunctionManager::CFunction;
using Texts = std::vector<std::string>;

namespace {

// SetCombination acts on the local copy, and the comma operator returns that copy.
CFunction Combination(long id, const char* name, std::vector<CPart> parts)
{
    CFunction f(id, name);
    return f.SetCombination(parts), f;
}

// "No function" is 0; Filiale is used by a combination.
CFunctionManager Sample()
{
    CFunctionManager m;
    // The predefined ids are 1 to 4, the user-defined ids 10000 and 10001, the combinations 20000
    // and 20001, and the file field 30000. The next ids set below are one past the highest used in
    // each range.
    for (CFunction f :
         {CFunction(0, "(keine)"), CFunction(1, "Name"), CFunction(2, "Vorname"), CFunction(3, "PLZ"),
          CFunction(4, "Ort"), CFunction(30000, "Feld aus Datei"), CFunction(10000, "Kunde"),
          CFunction(10001, "Filiale"), Combination(20000, "Vorname Name", {CPart(2, "", false), CPart(1, " ", false)}),
          Combination(20001, "Filiale-PLZ", {CPart(10001, "", false), CPart(3, "-", true)})})
        m.AddFunction(f);
    m.SetNextPredefinedId(5);
    m.SetNextUserdefinedId(10002);
    m.SetNextCombiId(20002);
    return m;
}

// Every function as "id name" with its parts as "|separator|id|flag".
std::string Dump(const CFunctionManager& m)
{
    // For example, 20001 dumps as "20001 Filiale-PLZ||10001|0|-|3|1": an empty separator, id 10001
    // and flag 0 for the first part, then "-", 3 and 1 for the second. The flags print as 0 and 1
    // because the stream has no boolalpha.
    std::ostringstream out;
    for (int i = 0; i < m.GetNumFunctions(); ++i) {
        CFunction f(0, "");
        // GetFunctionAt goes by position, not by id.
        m.GetFunctionAt(i, f);
        out << f.GetId() << ' ' << (const char*)f.GetName();
        for (const CPart& p : f.GetCombination())
            out << '|' << (const char*)p.GetSeparator() << '|' << p.GetFunctionId() << '|' << p.GetAlwaysSeparate();
        out << '\n';
    }
    return out.str();
}

std::string Function(const CFunctionManager& m, long id)
{
    // "-" marks an id the manager does not hold.
    CFunction f(0, "");
    return m.GetFunction(id, f) ? std::string(f.GetName()) : std::string("-");
}

// A function chosen and the answer to the separator question (none for the first part).
struct Part {
    // Composing queues a separator answer only for parts whose separator is not null.
    const char* function;
    const char* separator;
    bool always;
};

Texts Rows(Dialog& d)
{
    // Column 0 holds the separator, so the first part's row begins with "/", as in "/PLZ/false";
    // the flag column reads "true" or "false".
    CListCtrl* pList = static_cast<CListCtrl*>(CWnd::FromHandle(d.Item(IDC_COMBI_PARTS)));
    Texts rows;
    for (int r = 0; r < pList->GetItemCount(); ++r)
        rows.push_back(std::string(pList->GetItemText(r, 0)) + "/" + (const char*)pList->GetItemText(r, 1) + "/" +
                       (const char*)pList->GetItemText(r, 2)); // separator/function/flag
    return rows;
}

// The combination dialog's script (adding `parts`, then `then`) and the answers
// to its separator questions, appended to `scripts`.
std::vector<DialogScript> Composing(const std::vector<Part>& parts, std::function<void(Dialog&)> then,
                                    std::vector<DialogScript> scripts = {})
{
    scripts.push_back([parts, then](Dialog& d) {
        // Rows already present, as when an existing combination is edited, are counted first so
        // that each wait knows the row count the addition must reach.
        const size_t start = Rows(d).size();
        for (size_t i = 0; i < parts.size(); ++i) {
            d.SelectText(IDC_COMBI_FUNCTIONS, parts[i].function);
            d.Press(IDC_COMBI_ADD);
            // A row appears only after its separator question has been answered by its own script,
            // so this wait also covers that dialog.
            EXPECT_TRUE(qotest::WaitFor([&] { return Rows(d).size() == start + i + 1; }, 3000)) << parts[i].function;
        }
        then(d);
    });
    // Adds one answering script per part with a separator, in the order the parts are added. They
    // are queued after the dialog's own script, which itself follows any scripts passed in.
    for (const Part& part : parts) {
        if (part.separator == nullptr)
            continue;
        scripts.push_back([part](Dialog& p) {
            EXPECT_EQ("Trenner definieren", p.Title());
            p.SetText(IDC_PREFIX_SEPARATOR, part.separator);
            p.Check(IDC_PREFIX_ALWAYS, part.always);
            p.Press(IDOK);
        });
    }
    return scripts;
}

// Answers the name prompt that the manager dialog opens for a new or edited user-defined function.
DialogScript Naming(const std::string& name)
{
    return [name](Dialog& d) {
        EXPECT_EQ("Bezeichnung eingeben", d.Text(IDC_INPUT_PROMPT));
        d.SetText(IDC_INPUT_VALUE, name);
        d.Press(IDOK);
    };
}

} // namespace

TEST(CombiColumnConfig, ComposesCombinationFromChosenFunctionsAndSeparators)
{
    // `original` is kept so the test can show the dialog works on a copy.
    const CFunctionManager original = Sample();
    CCombiColumnConfig dlg(original, false);
    bool cancelled = false;
    // PLZ needs no separator; Ort is answered " " with the flag set, and Filiale " & " without it.
    std::vector<DialogScript> scripts =
        Composing({{"PLZ", nullptr, false}, {"Ort", " ", true}, {"Filiale", " & ", false}}, [&](Dialog& d) {
            // Neither combinations nor "no function" (0) can be parts.
            EXPECT_EQ((Texts{"Name", "Vorname", "PLZ", "Ort", "Kunde", "Filiale", "Feld aus Datei"}),
                      d.ListItems(IDC_COMBI_FUNCTIONS));
            EXPECT_EQ((Texts{"/PLZ/false", " /Ort/true", " & /Filiale/false"}), Rows(d));
            // The name joins the parts with their separators: "PLZ" + " " + "Ort" + " & " +
            // "Filiale".
            EXPECT_EQ("PLZ Ort & Filiale", d.Text(IDC_COMBI_NAME));
            // Cancelling the separator question adds nothing.
            d.SelectText(IDC_COMBI_FUNCTIONS, "Kunde");
            d.Press(IDC_COMBI_ADD);
            EXPECT_TRUE(qotest::WaitFor([&] { return cancelled; }, 3000));
            qotest::PumpFor(100);
            EXPECT_EQ(3u, Rows(d).size());
            qotest::CaptureWindow(d.Hwnd(), qotest::CapturePath("combination-4040.png").c_str());
            d.Press(IDOK);
        });
    // Queued after the three separator answers, this script answers the fourth question, the one
    // for Kunde, and cancels it.
    scripts.push_back([&cancelled](Dialog& p) {
        p.SetText(IDC_PREFIX_SEPARATOR, " - ");
        p.Check(IDC_PREFIX_ALWAYS, true);
        qotest::CaptureWindow(p.Hwnd(), qotest::CapturePath("prefix-4041.png").c_str());
        p.Press(IDCANCEL);
        cancelled = true;
    });
    Answering(
        scripts, [&] { EXPECT_EQ(IDOK, dlg.DoModal()); }, 8000);

    std::string expected = Dump(Sample());
    // Dump lists functions in id order, so the new combination 20002 lands just before the file
    // field 30000. Its parts dump as "||3|0", "| |4|1" and "| & |10001|0".
    expected.insert(expected.find("30000 "), "20002 PLZ Ort & Filiale||3|0| |4|1| & |10001|0\n");
    EXPECT_EQ(expected, Dump(dlg.GetFunctionManager()));
    EXPECT_EQ(Dump(Sample()), Dump(original)) << "the caller's manager is not touched";
}

TEST(CombiColumnConfig, RefusesShortAndDefinedCombinationsAndKeepsTheParts)
{
    // The manager holds the combinations 20000-20002; a new one takes the
    // first id from the next one on that is in the range and free.
    const struct {
        std::vector<Part> parts;
        const char* message; // null: accepted as 20003
        long next, max;
    } cases[] = {
        {{{"Name", nullptr, false}}, "Eine Kombination muss aus mindestens 2 Einzelfeldern bestehen!", 20003, 29999},
        {{{"Vorname", nullptr, false}, {"Name", " ", true}},
         "Diese Kombination wurde schon definiert!",
         20003,
         29999},                                                                   // only the flag differs
        {{{"Ort", nullptr, false}, {"Name", ": ", false}}, nullptr, 19000, 29999}, // next below the range
        {{{"Ort", nullptr, false}, {"Name", ": ", false}}, nullptr, 20001, 29999}, // next held
        {{{"Ort", nullptr, false}, {"Name", ": ", false}},
         "F\xFCr weitere Kombinationen ist keine Nummer mehr frei!",
         20001,
         20002},
    };
    // One part is too short. Vorname then Name with " " repeats 20000 even though its flag
    // differs. A next id of 19000 (below the range) or 20001 (already held) still gives 20003, the
    // first free id. With max 20002, every id in the range is held.
    for (const auto& c : cases) {
        const Part& last = c.parts.back();
        SCOPED_TRACE(last.function + std::string("/") + (last.separator != nullptr ? last.separator : ""));
        CFunctionManager start = Sample();
        // OrtxPLZ takes 20002, so 20000 to 20002 are all held, and its parts differ from Ort then
        // Name.
        CFunction ortPlz = Combination(20002, "OrtxPLZ", {CPart(4, "", false), CPart(3, "x", false)});
        start.AddFunction(ortPlz);
        start.SetNextCombiId(c.next);
        start.SetMaxCombiId(c.max);
        CCombiColumnConfig dlg(start, false);
        std::string message;
        std::vector<DialogScript> scripts = Composing(c.parts, [&](Dialog& d) {
            // The rows are read before OK so that the check after a refusal can show the parts
            // unchanged.
            const Texts before = Rows(d);
            d.Press(IDOK);
            if (c.message == nullptr)
                return;
            // The refusal shows a message box, and the Reading script stores its text in
            // `message`.
            EXPECT_TRUE(qotest::WaitFor([&] { return !message.empty(); }, 3000));
            EXPECT_TRUE(::IsWindowVisible(d.Hwnd())) << "the dialog stays open";
            EXPECT_EQ(before, Rows(d));
            d.Press(IDCANCEL);
        });
        // Reading comes last because the box opens only after OK, once every separator question
        // has been answered.
        if (c.message != nullptr)
            scripts.push_back(qotest::Reading(message));
        const bool accepted = c.message == nullptr;
        Answering(
            scripts, [&] { EXPECT_EQ(accepted ? IDOK : IDCANCEL, dlg.DoModal()); }, 8000);
        EXPECT_EQ(accepted ? "" : c.message, message);
        EXPECT_EQ(start.GetNumFunctions() + (accepted ? 1 : 0), dlg.GetFunctionManager().GetNumFunctions());
        if (accepted) {
            // For the accepted cases this is "Ort" + ": " + "Name".
            EXPECT_EQ(std::string(c.parts[0].function) + last.separator + last.function,
                      Function(dlg.GetFunctionManager(), 20003));
        }
    }
}

TEST(FunctionManagerConfig, UsedFunctionsStayAndChangesReachTheCallerAfterOk)
{
    // New "Region", Kunde renamed, the combination Filiale-PLZ deleted, then
    // Filiale - no longer used by then - deleted too.
    CFunctionManagerConfig dlg(Sample(), true);
    Answering({[&](Dialog& d) {
                   // Filiale can be neither edited nor deleted while Filiale-PLZ uses it.
                   EXPECT_EQ((Texts{"Kunde", "Filiale"}), d.ListItems(IDC_FUNC_USERDEFINED));
                   d.SelectText(IDC_FUNC_USERDEFINED, "Filiale"); // part of Filiale-PLZ
                   EXPECT_FALSE(d.IsEnabled(IDC_FUNC_USER_EDIT) || d.IsEnabled(IDC_FUNC_USER_DELETE));
                   d.SelectText(IDC_FUNC_USERDEFINED, "Kunde");
                   EXPECT_TRUE(d.IsEnabled(IDC_FUNC_USER_EDIT) && d.IsEnabled(IDC_FUNC_USER_DELETE));
                   qotest::CaptureWindow(d.Hwnd(), qotest::CapturePath("functions-4039.png").c_str());
                   // New opens the name prompt answered by Naming("Region"); the following edit's
                   // prompt is answered by Naming("Stammkunde"), in that order.
                   d.Press(IDC_FUNC_USER_NEW);
                   qotest::WaitFor([&] { return d.ListItems(IDC_FUNC_USERDEFINED).size() == 3; }, 3000);
                   d.SelectText(IDC_FUNC_USERDEFINED, "Kunde");
                   d.Press(IDC_FUNC_USER_EDIT);
                   // The edit is taken as done once the list's selection is gone.
                   qotest::WaitFor([&] { return d.Selection(IDC_FUNC_USERDEFINED) < 0; }, 3000);
                   d.SelectText(IDC_FUNC_COMBINATIONS, "Filiale-PLZ");
                   d.Press(IDC_FUNC_COMBI_DELETE);
                   qotest::PumpFor(100);
                   // With Filiale-PLZ deleted, nothing uses Filiale any more, so deleting it is
                   // now allowed.
                   d.SelectText(IDC_FUNC_USERDEFINED, "Filiale");
                   d.Press(IDC_FUNC_USER_DELETE);
                   qotest::PumpFor(100);
                   EXPECT_EQ((Texts{"Stammkunde", "Region"}), d.ListItems(IDC_FUNC_USERDEFINED));
                   d.Press(IDOK);
               },
               Naming("Region"), Naming("Stammkunde")},
              [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
    CFunctionManager manager = dlg.GetFunctionManager();
    // Region got 10002, the next user-defined id; the deleted Filiale and Filiale-PLZ read "-".
    EXPECT_EQ("Stammkunde|Region|-|-", Function(manager, 10000) + "|" + Function(manager, 10002) + "|" +
                                           Function(manager, 10001) + "|" + Function(manager, 20001));
    // The lower-case name shows that deleted names are found in any case.
    EXPECT_TRUE(manager.IsDeleted("filiale"));
    // Region used 10002; deleting Filiale does not lower the next id.
    EXPECT_EQ(10003, manager.GetNextUserdefinedId(false));
}

TEST(FunctionManagerConfig, NamesAreRefusedOrGivenTheFirstFreeId)
{
    const char* const kFull = "F\xFCr weitere benutzerdefinierte Funktionalit\xE4ten ist keine Nummer mehr frei!";
    const struct {
        const char* typed;
        const char* message; // null: accepted with the id `expected`
        long next, max, expected;
        bool deleteKunde;
    } cases[] = {
        {"  \t", "Bitte geben Sie eine Bezeichnung ein!", 10002, 19999, 0, false},
        {" Filiale ", "Diese Bezeichnung ist schon vergeben!", 10002, 19999, 0, false},
        {"Region", kFull, 10002, 10001, 0, false},
        {"KUNDE", nullptr, 10002, 19999, 10000, true},   // deleted and defined again: its old id
        {"Region", nullptr, 10000, 19999, 10002, false}, // the host's next id is held
    };
    // A blank name is refused. " Filiale ", with its spaces, is refused as taken. A max of 10001
    // below the next id 10002 leaves no id free. KUNDE, deleted first, gets its old 10000 back.
    // When the next id is 10000, held by Kunde, and 10001 is held by Filiale, Region gets 10002.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CFunctionManager m = Sample();
        m.SetNextUserdefinedId(c.next);
        m.SetMaxUserdefinedId(c.max);
        CFunctionManagerConfig dlg(m, true);
        std::string message;
        DialogScript main = [&](Dialog& d) {
            if (c.deleteKunde)
                d.SelectText(IDC_FUNC_USERDEFINED, "Kunde"), d.Press(IDC_FUNC_USER_DELETE);
            // Deleting Kunde leaves only Filiale, so the list has 2 rows after the new one instead
            // of 3.
            const size_t rows = c.deleteKunde ? 2 : 3;
            d.Press(IDC_FUNC_USER_NEW);
            EXPECT_TRUE(qotest::WaitFor(
                [&] { return c.message ? !message.empty() : d.ListItems(IDC_FUNC_USERDEFINED).size() == rows; }, 3000));
            d.Press(IDOK);
        };
        // Reading comes last because the message box follows the name prompt.
        std::vector<DialogScript> scripts = {main, Naming(c.typed)};
        if (c.message != nullptr)
            scripts.push_back(qotest::Reading(message));
        // The main script presses OK in every case, so DoModal returns IDOK even after a refusal.
        Answering(scripts, [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
        CFunctionManager result = dlg.GetFunctionManager();
        if (c.message != nullptr) {
            EXPECT_EQ(c.message, message);
            // A refusal changes nothing, not even the next id.
            EXPECT_EQ(Dump(m), Dump(result)) << "nothing applied";
            EXPECT_EQ(c.next, result.GetNextUserdefinedId(false));
        } else {
            EXPECT_EQ(c.typed, Function(result, c.expected));
            // Filiale keeps 10001 in every accepted case.
            EXPECT_EQ("Filiale", Function(result, 10001));
        }
    }
}

TEST(FunctionManagerConfig, CombinationsEditedThroughTheCombinationDialog)
{
    CFunctionManagerConfig dlg(Sample(), true);
    // The manager's script waits until the first combination entry no longer reads "Vorname Name",
    // that is, until the edit has replaced it.
    std::vector<DialogScript> scripts = {[](Dialog& d) {
        d.SelectText(IDC_FUNC_COMBINATIONS, "Vorname Name");
        d.Press(IDC_FUNC_COMBI_EDIT);
        qotest::WaitFor([&] { return d.ListItems(IDC_FUNC_COMBINATIONS)[0] != "Vorname Name"; }, 5000);
        d.Press(IDOK);
    }};
    // Editing: the parts are there; the second's place is taken by a new one with the flag.
    scripts = Composing(
        {{"Name", ", ", true}},
        [](Dialog& c) {
            // The existing two parts are listed first, followed by the new part.
            EXPECT_EQ((Texts{"/Vorname/false", " /Name/false", ", /Name/true"}), Rows(c));
            // For LVM_GETITEMRECT, the rect's left member carries the requested part, LVIR_LABEL,
            // on input.
            RECT rc = {LVIR_LABEL, 0, 0, 0}; // a real click on the second row
            c.Send(IDC_COMBI_PARTS, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
            qotest::Click(c.Item(IDC_COMBI_PARTS), rc.left + 4, (rc.top + rc.bottom) / 2);
            qotest::PumpFor(100);
            // Deleting the second row, " /Name/false", leaves Vorname followed by ", " and Name,
            // which is named "Vorname, Name".
            c.Press(IDC_COMBI_DELETE);
            qotest::PumpFor(200);
            c.Press(IDOK);
        },
        std::move(scripts));
    // The manager's script runs first; Composing queued the combination dialog's script and the ",
    // " separator answer after it.
    Answering(
        scripts, [&] { EXPECT_EQ(IDOK, dlg.DoModal()); }, 12000);

    const CFunctionManager result = dlg.GetFunctionManager();
    EXPECT_EQ("Vorname, Name", Function(result, 20000));
    // The edit replaced 20000 rather than adding a function.
    EXPECT_EQ(Sample().GetNumFunctions(), result.GetNumFunctions());
}
