/*
 * Keeps the window size, the last file folder and the recent projects in members, read from an ini
 * file under APPDATA at construction. Each change that alters a value rewrites the whole file
 * through Store. When APPDATA cannot be read, m_path stays empty and nothing is ever stored.
 */
#include "CWindowMemory.h"

#include <CQoConfigFile.h>

#include <windows.h>

#include <algorithm>

namespace {
bool IsFolder(const CQoString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SamePath(const CQoString& a, const CQoString& b)
{
    // Two names of one folder are one project (a project is its folder).
    char fullA[MAX_PATH], fullB[MAX_PATH];
    // Relative names are resolved against the current folder first; a name that cannot be resolved
    // within MAX_PATH falls back to comparing both as given.
    const DWORD na = GetFullPathNameA(a, MAX_PATH, fullA, NULL);
    const DWORD nb = GetFullPathNameA(b, MAX_PATH, fullB, NULL);
    if (na == 0 || na >= MAX_PATH || nb == 0 || nb >= MAX_PATH)
        return _stricmp(a, b) == 0;
    return _stricmp(fullA, fullB) == 0;
}
} // namespace

CWindowMemory::CWindowMemory()
{
    char appData[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    m_path = CQoString(appData) + "\\qoconvert\\fenster.ini";
    CQoConfigFile file;
    if (!file.Open(m_path))
        return;
    int width = 0, height = 0;
    // Both values must pass the 200 to 16384 check or neither is taken, so m_width stays 0 and
    // WindowSize reports no size.
    if (file.GetValue("Fenster", "Breite", width, minSize, maxSize) &&
        file.GetValue("Fenster", "Hoehe", height, minSize, maxSize)) {
        m_width = width;
        m_height = height;
    }
    CQoString text;
    if (file.GetValue("Dateien", "Ordner", text) && IsFolder(text))
        m_folder = text;
    // A missing or non-folder key is skipped, so the remaining projects move up.
    for (int i = 1; i <= maxProjects; ++i) {
        char key[8];
        wsprintfA(key, "%d", i);
        if (file.GetValue("Projekte", key, text) && IsFolder(text))
            m_projects.push_back(text);
    }
}

bool CWindowMemory::WindowSize(int& width, int& height) const
{
    if (m_width == 0)
        return false;
    width = m_width;
    height = m_height;
    return true;
}

void CWindowMemory::SetWindowSize(int width, int height)
{
    // For example 150 by 20000 becomes 200 by 16384; a size equal to the stored one is not written
    // again.
    width = std::min<int>(std::max<int>(width, minSize), maxSize);
    height = std::min<int>(std::max<int>(height, minSize), maxSize);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    Store();
}

void CWindowMemory::SetLastFileIn(const CQoString& file)
{
    const int slash = std::max(file.ReverseFind('\\'), file.ReverseFind('/'));
    // A slash at index 0 or none at all, as in "\x.txt" or "x.txt", gives no folder to remember.
    if (slash <= 0)
        return;
    CQoString folder = file.Left(slash);
    if (folder.GetLength() == 2 && folder.GetAt(1) == ':')
        folder += "\\"; // "C:" alone is the current folder of drive C
    if (!IsFolder(folder) || folder == m_folder)
        return;
    m_folder = folder;
    Store();
}

void CWindowMemory::OpenedProject(const CQoString& folder)
{
    // Another spelling of the same folder is removed before the folder goes in front, and the list
    // is cut to maxProjects.
    if (!m_projects.empty() && SamePath(m_projects.front(), folder))
        return;
    m_projects.erase(std::remove_if(m_projects.begin(), m_projects.end(),
                                    [&](const CQoString& known) { return SamePath(known, folder); }),
                     m_projects.end());
    m_projects.insert(m_projects.begin(), folder);
    if (m_projects.size() > maxProjects)
        m_projects.resize(maxProjects);
    Store();
}

void CWindowMemory::Store() const
{
    if (m_path.IsEmpty())
        return;
    const int slash = m_path.ReverseFind('\\');
    // m_path always contains "\qoconvert\", so this creates only the qoconvert folder; its result
    // is not checked.
    CreateDirectoryA(m_path.Left(slash), NULL);
    CQoConfigFile file;
    // The file is built anew from the members, so a value never set (m_width 0, an empty folder)
    // has no entry.
    if (m_width != 0) {
        file.SetValue("Fenster", "Breite", m_width);
        file.SetValue("Fenster", "Hoehe", m_height);
    }
    if (!m_folder.IsEmpty())
        file.SetValue("Dateien", "Ordner", m_folder);
    for (std::size_t i = 0; i < m_projects.size(); ++i) {
        char key[8];
        wsprintfA(key, "%d", static_cast<int>(i + 1));
        file.SetValue("Projekte", key, m_projects[i]);
    }
    // What cannot be stored is remembered for this run only: nothing the
    // user set depends on it.
    file.Write(m_path);
}
