/*
 * Builds the path of a project's configuration file from a directory, a project name and a file
 * name, and hands reads, writes and key or section edits to the member m_config. GetConfigFilePath
 * is the one place the path is formed, and ReadConfigFile and WriteConfigFile give false for an
 * empty path. Null C strings passed in become empty texts.
 */
#include "CProjectConfig.h"

namespace {

// A null pointer becomes an empty text, so no member is built from a null.
CString Safe(const char* psz) { return CString(psz != nullptr ? psz : ""); }

// Appends a backslash unless the text already ends in one (an empty text
// stays empty: an empty project name adds no folder).
void EndWithBackslash(CString& str)
{
    if (!str.IsEmpty() && str[str.GetLength() - 1] != '\\')
        str += '\\';
}

} // namespace

CProjectConfig::CProjectConfig(const char* pszDirectory, const char* pszName, const char* pszFileName)
    : m_strName(Safe(pszName)), m_strFileName(Safe(pszFileName)), m_strDirectory(Safe(pszDirectory))
{}

CProjectConfig::~CProjectConfig() {}

void CProjectConfig::SetName(const CString& strName) { m_strName = strName; }

void CProjectConfig::SetDirectory(const CString& strDirectory) { m_strDirectory = strDirectory; }

CString CProjectConfig::GetConfigFilePath() const
{
    // Without a directory there is no path, so reading and writing then fail. Example: "C:\Proj",
    // "A", "x.ini" gives "C:\Proj\A\x.ini", and an empty name gives "C:\Proj\x.ini".
    if (m_strDirectory.IsEmpty())
        return CString();
    CString strPath = m_strDirectory;
    EndWithBackslash(strPath);
    strPath += m_strName;
    EndWithBackslash(strPath);
    strPath += m_strFileName;
    return strPath;
}

bool CProjectConfig::ReadConfigFile()
{
    CString strPath = GetConfigFilePath();
    // Open is reached only for a non-empty path.
    return !strPath.IsEmpty() && m_config.Open(strPath);
}

bool CProjectConfig::WriteConfigFile()
{
    CString strPath = GetConfigFilePath();
    return !strPath.IsEmpty() && m_config.Write(strPath);
}

void CProjectConfig::GetValue(const char* pszSection, const char* pszKey, CString& value) const
{
    CQoString text;
    m_config.GetValue(pszSection, pszKey, text);
    // The text is copied by its length, not up to a first NUL.
    value = CString(text.GetString(), text.GetLength());
}

void CProjectConfig::GetValue(const char* pszSection, const char* pszKey, int& value) const
{
    m_config.GetValue(pszSection, pszKey, value);
}

void CProjectConfig::SetValue(const char* pszSection, const char* pszKey, const char* pszValue)
{
    // A null value is stored as an empty text.
    m_config.SetValue(pszSection, pszKey, pszValue != nullptr ? pszValue : "");
}

void CProjectConfig::SetValue(const char* pszSection, const char* pszKey, int nValue)
{
    m_config.SetValue(pszSection, pszKey, nValue);
}

void CProjectConfig::DeleteKey(const char* pszSection, const char* pszKey) { m_config.DeleteKey(pszSection, pszKey); }

void CProjectConfig::DeleteSection(const char* pszSection) { m_config.DeleteSection(pszSection); }

void CProjectConfig::Clear() { m_config.Clear(); }

void CProjectConfig::CopySection(const CProjectConfig* pOther, const char* pszSection)
{
    if (pOther != nullptr)
        m_config.CopySection(pOther->m_config, pszSection);
}
