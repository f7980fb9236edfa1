// CWindowMemory - what the program remembers of its user from one start to
// the next, apart from any project: the window's size, the folder files
// were last picked from, and the projects last opened (the latest first).
// It lives in the user's application data folder, qoconvert\fenster.ini:
//
//     [Fenster]          [Dateien]              [Projekte]
//     Breite=1100        Ordner=C:\daten        1=C:\daten\kunden
//     Hoehe=700                                 2=C:\daten\lager
//
// Every change is stored at once (a program that is killed loses nothing it
// had remembered). What the file holds is checked before it is used: a size
// outside 200 to 16384 pixels, or a project entry that is no folder, is left
// out.
#pragma once

#include <CQoString.h>

#include <vector>

class CWindowMemory
{
public:
    enum { maxProjects = 8, minSize = 200, maxSize = 16384 };

    // Reads the file of the user's application data folder (APPDATA).
    CWindowMemory();

    // The size the user gave the window; false when none is remembered.
    bool WindowSize(int& width, int& height) const;
    void SetWindowSize(int width, int height);

    const CQoString& LastFolder() const { return m_folder; }
    // Remembers the folder of `file`.
    void SetLastFileIn(const CQoString& file);

    // The projects, the latest first; folders that are gone are not listed.
    const std::vector<CQoString>& Projects() const { return m_projects; }
    void OpenedProject(const CQoString& folder);

    // Where it is kept (empty when the user has no application data folder).
    const CQoString& Path() const { return m_path; }

private:
    void Store() const;

    CQoString m_path;
    int m_width = 0, m_height = 0;
    CQoString m_folder;
    std::vector<CQoString> m_projects;
};
