/*
 * Keeps the functions in an id-keyed map, mirrors that map into a vector for reads by index, and
 * remembers deleted functions under their lower-cased names. Every change to the map (AddFunction,
 * DeleteFunction, ClearFunctions) ends in RebuildList, so reads by index and reads by id always
 * see the same set, in ascending id order. AddFunction checks the deleted-name memory before
 * storing, and that is how a name defined again gets its id back. An id's kind comes only from
 * comparing it with the configured ranges.
 */
#include "CFunctionManager.h"

const long CFunctionManager::unusedFunction = 0;

namespace {

// Key of m_deleted: DeleteFunction and AddFunction both go through it, so "Kunde" and "KUNDE"
// reach the same entry.
CString Lowered(CString name)
{
    name.MakeLower();
    return name;
}

} // namespace

// The default ranges follow each other without gaps: 0-9999 predefined, 10000-19999 user-defined,
// 20000-29999 combinations, 30000 and above file functions; each next id starts at its range's
// minimum.
CFunctionManager::CFunctionManager()
    : m_lMinPredefinedId(0), m_lMaxPredefinedId(9999), m_lNextPredefinedId(0), m_lMinUserdefinedId(10000),
      m_lMaxUserdefinedId(19999), m_lNextUserdefinedId(10000), m_lMinCombiId(20000), m_lMaxCombiId(29999),
      m_lNextCombiId(20000), m_lMinUnusedFileId(30000)
{}

CFunctionManager::~CFunctionManager() {}

int CFunctionManager::GetNumFunctions() const { return static_cast<int>(m_functions.size()); }

bool CFunctionManager::GetFunctionAt(int index, CFunction& function) const
{
    // Checked against m_list, which RebuildList keeps the same size as m_functions, so every index
    // from 0 to GetNumFunctions()-1 is valid.
    if (index < 0 || index >= static_cast<int>(m_list.size()))
        return false;
    function = m_list[index];
    return true;
}

bool CFunctionManager::GetFunction(long id, CFunction& function) const
{
    std::map<long, CFunction>::const_iterator it = m_functions.find(id);
    if (it == m_functions.end())
        return false;
    function = it->second;
    return true;
}

void CFunctionManager::AddFunction(CFunction& function)
{
    // Example: "Kunde" was deleted with id 10003. Adding "kunde" with id 10007 stores it as 10003
    // when no function holds 10003; adding it with combination id 20001 keeps 20001. Either way
    // the entry is erased, so an old id comes back at most once.
    std::map<CString, CFunction>::iterator deleted = m_deleted.find(Lowered(function.GetName()));
    if (deleted != m_deleted.end()) {
        long oldId = deleted->second.GetId();
        // The old id comes back only for a function of the same kind, and
        // never at the cost of another function that holds it by now: taking
        // it would silently replace that one.
        if (Id2Type(oldId) == Id2Type(function.GetId())) {
            std::map<long, CFunction>::const_iterator holder = m_functions.find(oldId);
            if (holder == m_functions.end() || oldId == function.GetId())
                function.SetId(oldId);
        }
        m_deleted.erase(deleted);
    }
    // An existing id is overwritten in place, so the map keeps one function per id.
    std::map<long, CFunction>::iterator it = m_functions.find(function.GetId());
    if (it != m_functions.end())
        it->second = function;
    else
        m_functions.insert(std::make_pair(function.GetId(), function));
    RebuildList();
}

void CFunctionManager::DeleteFunction(long id)
{
    std::map<long, CFunction>::iterator it = m_functions.find(id);
    if (it == m_functions.end())
        return;
    // Copied before the erase, since the iterator is no longer valid after it.
    CFunction removed = it->second;
    m_functions.erase(it);
    CString key = Lowered(removed.GetName());
    // A second deletion under the same name, in any case, overwrites the remembered function, so
    // the latest id is the one that comes back.
    std::map<CString, CFunction>::iterator old = m_deleted.find(key);
    if (old != m_deleted.end())
        old->second = removed;
    else
        m_deleted.insert(std::make_pair(key, removed));
    RebuildList();
}

void CFunctionManager::ClearFunctions()
{
    // m_deleted is kept, so names deleted before a clear still get their ids back afterwards.
    m_functions.clear();
    RebuildList();
}

bool CFunctionManager::ExistsFunction(const CString& name) const
{
    for (const CFunction& f : m_list) {
        if (f.GetName().CollateNoCase(name) == 0)
            return true;
    }
    return false;
}

bool CFunctionManager::ExistsCombiWithId(long id) const
{
    for (const CFunction& f : m_list) {
        // Plain functions have no parts, so only combinations can match; the first part with that
        // id ends the search.
        std::vector<CCombiPart> parts = f.GetCombination();
        for (const CCombiPart& part : parts) {
            if (part.GetFunctionId() == id)
                return true;
        }
    }
    return false;
}

bool CFunctionManager::IsDeleted(CString name) const
{
    name.MakeLower();
    return m_deleted.find(name) != m_deleted.end();
}

CFunctionManager::type CFunctionManager::Id2Type(long id) const
{
    if (id >= m_lMinPredefinedId && id <= m_lMaxPredefinedId)
        return predefinedType;
    if (id >= m_lMinUserdefinedId && id <= m_lMaxUserdefinedId)
        return userdefinedType;
    if (id >= m_lMinCombiId && id <= m_lMaxCombiId)
        return combiType;
    // Example with the default ranges: 25000 gives combiType, 30000 or more gives fileType, and a
    // negative id gives noType.
    return id < m_lMinUnusedFileId ? noType : fileType;
}

// Returns the current value and then advances it, so two calls give n and then n+1.
long CFunctionManager::GetNextPredefinedId() { return m_lNextPredefinedId++; }

long CFunctionManager::GetNextUserdefinedId(bool take) { return take ? m_lNextUserdefinedId++ : m_lNextUserdefinedId; }

long CFunctionManager::GetNextCombiId(bool take) { return take ? m_lNextCombiId++ : m_lNextCombiId; }

void CFunctionManager::RebuildList()
{
    m_list.clear();
    m_list.reserve(m_functions.size());
    for (const std::pair<const long, CFunction>& entry : m_functions)
        m_list.push_back(entry.second);
}
