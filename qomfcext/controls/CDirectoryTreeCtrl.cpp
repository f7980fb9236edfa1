/*
 * Fills a tree control with the machine's drives, and reads a folder's subfolders only when the
 * folder is first opened. InitDirectoryTreeCtrl lists the drives, then walks the start path one
 * level at a time and reads each level with OpenOnce. OnItemexpanding calls ItemExpanding for
 * folders the user opens later. Every item is inserted with an expand button, which ItemExpanding
 * takes away when it finds no subfolder. GetPath rebuilds a folder's path from the item texts, and
 * CanDisplay is asked for drives and folders alike, so a derived class can hide either.
 */
#include "CDirectoryTreeCtrl.h"

#include <ctype.h>
#include <io.h>
#include <string.h>

#include <string>
#include <vector>

#include "CPatternMatcher.h"
#include "CQoString.h"
#include "CQoStringTokenizer.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CDirectoryTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CDirectoryTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemexpanding)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginlabeledit)
END_MESSAGE_MAP()

namespace {

// Room for the drive strings ("C:\", "D:\", ... each with its terminating zero).
const DWORD kDriveBuffer = 500;
// Room for a volume name.
const DWORD kVolumeBuffer = 100;

// Looks for the icon in whichever module holds the resource and loads it at 16 by 16 pixels; the
// result is NULL when it cannot be loaded.
HICON LoadSmallIcon(UINT nId)
{
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nId), RT_GROUP_ICON);
    return static_cast<HICON>(::LoadImageA(hInst, MAKEINTRESOURCE(nId), IMAGE_ICON, 16, 16, 0));
}

} // namespace

HTREEITEM CDirectoryTreeCtrl::InsertWithButton(HTREEITEM hParent, const char* lpszText, int nImage)
{
    TVINSERTSTRUCT tvis;
    memset(&tvis, 0, sizeof(tvis));
    tvis.hParent = hParent;
    // TVI_SORT keeps the siblings in alphabetical order whatever order the drives or the file
    // search give.
    tvis.hInsertAfter = TVI_SORT;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    tvis.item.pszText = const_cast<char*>(lpszText);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nImage;
    tvis.item.cChildren = 1; // a button until the folder has been read
    return InsertItem(&tvis);
}

CDirectoryTreeCtrl::CDirectoryTreeCtrl()
{
    m_imageList.Create(16, 16, 0, 6, 2);
    // The order must match the img enum, because the n-th icon added gets image index n.
    const UINT icons[] = {IDI_DRIVE_REMOVABLE, IDI_DRIVE_FIXED, IDI_DRIVE_CDROM, IDI_DRIVE_REMOTE, IDI_FOLDER};
    for (UINT nId : icons) {
        HICON hIcon = LoadSmallIcon(nId);
        m_imageList.Add(hIcon); // the list copies the picture
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
    }
}

CDirectoryTreeCtrl::~CDirectoryTreeCtrl() {}

// By default every drive and folder is shown.
BOOL CDirectoryTreeCtrl::CanDisplay(const char*) { return TRUE; }

char* CDirectoryTreeCtrl::CapitalizeFirst(char* lpszText)
{
    // A name that contains any of the listed lower-case letters is returned untouched, so
    // mixed-case names keep their spelling.
    if (lpszText == NULL || strpbrk(lpszText, "abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC\xDF") != NULL)
        return lpszText;
    bool bStart = true;
    for (char* p = lpszText; *p != '\0'; ++p) {
        const int ch = static_cast<unsigned char>(*p);
        if (isalpha(ch))
            *p = static_cast<char>(bStart ? toupper(ch) : tolower(ch));
        // Only a letter after white space starts a word, so "PROGRAMME DATEN" becomes "Programme
        // Daten" but "A-B" becomes "A-b".
        bStart = isspace(ch) != 0;
    }
    return lpszText;
}

// A root item's text begins with the drive letter and may go on with a volume name, so only its
// first two characters count. Example: "Export" under "Daten" under "C: System" gives "C:\" +
// "Daten\" + "Export\" = "C:\Daten\Export\".
CString CDirectoryTreeCtrl::GetPath(HTREEITEM hItem)
{
    if (hItem == NULL)
        return "\\";
    HTREEITEM hParent = GetParentItem(hItem);
    if (hParent != NULL)
        return GetPath(hParent) + GetItemText(hItem) + "\\";
    return GetItemText(hItem).Left(2) + "\\";
}

// Without a window no item can be selected, so the path of no item (a lone backslash) is returned.
CString CDirectoryTreeCtrl::GetSelectedPath() { return GetPath(GetSafeHwnd() != NULL ? GetSelectedItem() : NULL); }

void CDirectoryTreeCtrl::ItemExpanding(HTREEITEM hItem)
{
    const CString strPath = GetPath(hItem);
    bool bAny = false;
    _finddata_t entry;
    // The search covers every entry of the folder. System entries, plain files, "." and "..", and
    // folders that CanDisplay refuses are skipped. CanDisplay gets the path without a trailing
    // backslash, such as "C:\Daten".
    const intptr_t hFind = _findfirst(strPath + "*.*", &entry);
    if (hFind != -1) {
        do {
            if ((entry.attrib & _A_SYSTEM) != 0 || (entry.attrib & _A_SUBDIR) == 0)
                continue;
            if (strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0)
                continue;
            if (!CanDisplay(strPath + entry.name))
                continue;
            // CapitalizeFirst rewrites entry.name in place; this happens after CanDisplay has seen
            // the name on disk.
            InsertWithButton(hItem, CapitalizeFirst(entry.name), imgFolder);
            bAny = true;
        } while (_findnext(hFind, &entry) == 0);
        _findclose(hFind);
    }
    // No folder was shown, either because none passed the filters or because the search failed.
    // Setting cChildren to 0 takes the expand button away.
    if (!bAny) {
        TVITEM item;
        memset(&item, 0, sizeof(item));
        item.hItem = hItem;
        item.mask = TVIF_CHILDREN;
        item.cChildren = 0;
        SetItem(&item);
    }
}

void CDirectoryTreeCtrl::OpenOnce(HTREEITEM hItem)
{
    ItemExpanding(hItem);
    // The TVIS_EXPANDEDONCE mark makes OnItemexpanding skip the read when the user opens the item
    // later, so no folder is listed twice.
    SetItemState(hItem, TVIS_EXPANDEDONCE, 0xFF);
}

void CDirectoryTreeCtrl::InitDirectoryTreeCtrl(const char* lpszStartPath)
{
    std::vector<CQoString> parts;
    if (lpszStartPath != NULL && *lpszStartPath != '\0')
        parts = CQoStringTokenizer::Split(lpszStartPath, "\\");
    // The path is followed only when its first part matches the pattern "?:". Otherwise just the
    // drives are listed and the default drive is selected.
    const bool bFollow = !parts.empty() && CPatternMatcher::Match("?:", parts[0].GetString());

    SetImageList(&m_imageList, TVSIL_NORMAL);
    DeleteAllItems();

    char drives[kDriveBuffer + 1];
    memset(drives, 0, sizeof(drives));
    // The call answers 0 when it fails and the needed size when the buffer is too small; in either
    // case the tree stays empty. The extra zero byte of the buffer makes sure the list ends with
    // an empty string.
    const DWORD nNeeded = ::GetLogicalDriveStringsA(kDriveBuffer, drives);
    if (nNeeded == 0 || nNeeded > kDriveBuffer)
        return;

    HTREEITEM hDefault = NULL;
    HTREEITEM hStart = NULL;
    bool bStartHidden = false; // the start path's drive is one the derived class refuses
    // Each root such as "C:\" is followed by its own zero, and the list ends at an empty string.
    for (const char* pRoot = drives; *pRoot != '\0'; pRoot += strlen(pRoot) + 1) {
        const UINT nType = ::GetDriveTypeA(pRoot);
        if (nType == DRIVE_UNKNOWN)
            continue;
        char letter[3] = {static_cast<char>(toupper(static_cast<unsigned char>(pRoot[0]))), ':', '\0'};
        // A derived class hides a drive as it hides a folder; a start path on
        // such a drive cannot be followed, and then nothing is selected.
        if (!CanDisplay(letter)) {
            if (bFollow && _strnicmp(letter, parts[0].GetString(), 2) == 0)
                bStartHidden = true;
            continue;
        }

        char volume[kVolumeBuffer + 1] = "";
        // Only drives that are neither removable nor on the network are asked for a volume name.
        if (nType != DRIVE_REMOVABLE && nType != DRIVE_REMOTE) {
            // A drive that is not ready must not raise the system's error box; the
            // application's own error mode is put back afterwards.
            const UINT nOldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
            if (!::GetVolumeInformationA(pRoot, volume, kVolumeBuffer, NULL, NULL, NULL, NULL, 0))
                volume[0] = '\0';
            ::SetErrorMode(nOldMode);
            // This keeps the name terminated even when it fills the whole buffer.
            volume[kVolumeBuffer] = '\0';
        }
        // Any other drive type that is not unknown also gets the removable image.
        int nImage = imgRemovable;
        if (nType == DRIVE_FIXED)
            nImage = imgFixed;
        else if (nType == DRIVE_REMOTE)
            nImage = imgRemote;
        else if (nType == DRIVE_CDROM)
            nImage = imgCdRom;

        CString text = letter;
        if (volume[0] != '\0')
            text += CString(" ") + CapitalizeFirst(volume);
        HTREEITEM hItem = InsertWithButton(TVI_ROOT, text, nImage);
        if (hItem == NULL)
            continue;
        // The first fixed drive listed becomes the selection when no start path is followed.
        if (hDefault == NULL && nImage == imgFixed)
            hDefault = hItem;
        // Drive letters name the same drive in either case.
        if (bFollow && hStart == NULL && _strnicmp(text, parts[0].GetString(), 2) == 0)
            hStart = hItem;
    }

    // This is also the case when the path was not a drive path or named a drive that is not in the
    // list.
    if (hStart == NULL) {
        if (hDefault != NULL && !bStartHidden)
            SelectItem(hDefault);
        return;
    }

    OpenOnce(hStart);
    CString strPath = parts[0].GetString();
    HTREEITEM hCurrent = CanDisplay(strPath) ? hStart : NULL;
    // Each step extends the path, for example to "C:\Daten", and needs CanDisplay to accept it and
    // the current item to have subfolders. Names are compared without regard to case, so
    // "C:\DATEN" still finds the item shown as "Daten".
    for (size_t i = 1; i < parts.size() && hCurrent != NULL; ++i) {
        strPath += CString("\\") + parts[i].GetString();
        if (!CanDisplay(strPath) || !ItemHasChildren(hCurrent)) {
            hCurrent = NULL;
            break;
        }
        HTREEITEM hFound = NULL;
        for (HTREEITEM h = GetChildItem(hCurrent); h != NULL && hFound == NULL; h = GetNextSiblingItem(h))
            if (GetItemText(h).CollateNoCase(parts[i].GetString()) == 0)
                hFound = h;
        hCurrent = hFound;
        if (hCurrent != NULL)
            OpenOnce(hCurrent);
    }
    // When the walk failed, hCurrent is NULL; the levels already read stay in the tree and nothing
    // is selected.
    if (hCurrent != NULL) {
        SelectItem(hCurrent);
        EnsureVisible(hCurrent);
    }
}

void CDirectoryTreeCtrl::OnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    HTREEITEM hItem = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    // An item marked as read is opened without a new read. A closed item is read before it opens.
    // An item that is open without the mark gets 1, which stops the change.
    const UINT nState = GetItemState(hItem, TVIS_EXPANDEDONCE | TVIS_EXPANDED);
    if (nState & TVIS_EXPANDEDONCE) {
        *pResult = 0;
    } else if ((nState & TVIS_EXPANDED) == 0) {
        // Folders already read in (the control did not keep the mark) are not listed twice.
        if (GetChildItem(hItem) == NULL)
            ItemExpanding(hItem);
        *pResult = 0;
    } else {
        *pResult = 1;
    }
}

// Answering 1 cancels the label edit before it starts.
void CDirectoryTreeCtrl::OnBeginlabeledit(NMHDR*, LRESULT* pResult)
{
    *pResult = 1; // folders are not renamed here
}
