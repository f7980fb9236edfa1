/*
 * Answers popup menus on the test's thread. A WH_CALLWNDPROC hook turns WM_ENTERMENULOOP,
 * WM_INITMENUPOPUP and WM_EXITMENULOOP into OnMenuStart and OnMenuEnd. OnMenuStart arms a thread
 * timer, which the menu loop itself dispatches. TimerProc then runs the next queued script on a
 * Menu for the shown popup; once that script's time is up, or when no script was queued, it closes
 * the menu with EndMenu. Menu reads items with GetMenuItemInfoA and clicks by injecting mouse
 * events at an item's rectangle.
 */
#include "MenuDriver.h"

#include "DialogDriver.h"
#include "Input.h"

#include <gtest/gtest.h>

#ifndef MN_GETHMENU
#define MN_GETHMENU 0x01E1
#endif

namespace qotest {

namespace {

// The driver that the static hook and timer callbacks serve. Each constructor puts itself here and
// its destructor restores the previous one, so nested drivers on one thread stack.
thread_local MenuDriver* t_menuDriver = nullptr;

struct FindMenuWindow {
    HMENU menu;
    HWND found;
};

// Stops the enumeration at the first visible window of the menu class whose menu, asked with
// MN_GETHMENU, matches. With no menu given, the first visible one wins and its menu is reported
// back.
BOOL CALLBACK FindMenuWindowProc(HWND hwnd, LPARAM lp)
{
    auto* f = reinterpret_cast<FindMenuWindow*>(lp);
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpA(cls, "#32768") != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    HMENU m = reinterpret_cast<HMENU>(SendMessageA(hwnd, MN_GETHMENU, 0, 0));
    if (!f->menu || m == f->menu) {
        f->found = hwnd;
        if (!f->menu)
            f->menu = m;
        return FALSE;
    }
    return TRUE;
}

// The visible menu window of this thread that shows `menu` (any, if `menu` is null).
HWND MenuWindow(HMENU& menu)
{
    FindMenuWindow f = {menu, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindowProc, reinterpret_cast<LPARAM>(&f));
    if (!f.found)
        EnumWindows(FindMenuWindowProc, reinterpret_cast<LPARAM>(&f));
    menu = f.menu;
    return f.found;
}

// Strips mnemonic markers and the accelerator part: "&Save && Exit\tCtrl+S" gives "Save & Exit". A
// single '&' disappears, a doubled one leaves one, and everything from the first tab on is
// dropped.
std::string Label(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::vector<MenuItem> Menu::Items() const
{
    std::vector<MenuItem> items;
    int count = GetMenuItemCount(m_menu);
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        if (!GetMenuItemInfoA(m_menu, pos, TRUE, &mii))
            continue;
        MenuItem item;
        item.position = pos;
        item.id = mii.wID;
        item.submenu = mii.hSubMenu;
        item.separator = (mii.fType & MFT_SEPARATOR) != 0;
        // For "&Open\tCtrl+O" the first call reports cch 12, so a 13-byte buffer is passed with
        // cch 13. The second call sets cch back to the 12 characters that resize keeps.
        if (!item.separator && !(mii.fType & (MFT_BITMAP | MFT_OWNERDRAW)) && mii.cch > 0) {
            std::string text(mii.cch + 1, '\0');
            mii.dwTypeData = &text[0];
            mii.cch += 1;
            mii.fMask = MIIM_STRING;
            GetMenuItemInfoA(m_menu, pos, TRUE, &mii);
            text.resize(mii.cch);
            item.text = text;
            item.label = Label(text);
        }
        // MFS_GRAYED includes the MFS_DISABLED bit; MF_GRAYED alone is bit 0.
        item.grayed = (mii.fState & MF_GRAYED) != 0;
        item.enabled = (mii.fState & (MF_GRAYED | MF_DISABLED)) == 0;
        items.push_back(item);
    }
    return items;
}

std::vector<std::string> Menu::Labels() const
{
    std::vector<std::string> labels;
    for (const MenuItem& item : Items())
        labels.push_back(item.label);
    return labels;
}

bool Menu::ClickPosition(int position)
{
    RECT rc;
    if (!GetMenuItemRect(nullptr, m_menu, position, &rc) || rc.right <= rc.left) {
        ADD_FAILURE() << "menu item " << position << " has no rectangle on screen";
        return false;
    }
    // The item's centre, e.g. (150, 60) for a rectangle from (100, 50) to (200, 70).
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // Events only: the menu loop, which dispatched this script, reads them when it returns.
    InjectMove(pt);
    InjectButton(MouseButton::Left, true);
    InjectButton(MouseButton::Left, false);
    return true;
}

bool Menu::Choose(UINT id)
{
    for (const MenuItem& item : Items()) {
        if (item.separator || item.submenu || item.id != id)
            continue;
        if (!item.enabled) {
            ADD_FAILURE() << "menu item \"" << item.label << "\" (" << id << ") is disabled";
            return false;
        }
        return ClickPosition(item.position);
    }
    ADD_FAILURE() << "menu has no item with id " << id;
    return false;
}

bool Menu::ChooseLabel(const std::string& label)
{
    for (const MenuItem& item : Items())
        if (!item.separator && item.label == label)
            return Choose(item.id);
    ADD_FAILURE() << "menu has no item \"" << label << "\"";
    return false;
}

MenuDriver::MenuDriver()
{
    m_previous = t_menuDriver;
    t_menuDriver = this;
    m_hook = SetWindowsHookExA(WH_CALLWNDPROC, HookProc, nullptr, GetCurrentThreadId());
    if (!m_hook)
        ADD_FAILURE() << "MenuDriver: SetWindowsHookEx failed, error " << GetLastError();
}

MenuDriver::~MenuDriver()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    if (m_reportFailures && !m_queue.empty())
        ADD_FAILURE() << m_queue.size() << " menu script(s) never ran: the menus did not appear";
    if (m_timer)
        KillTimer(nullptr, m_timer);
    t_menuDriver = m_previous;
}

void MenuDriver::Expect(MenuScript script) { m_queue.push_back(std::move(script)); }

LRESULT CALLBACK MenuDriver::HookProc(int code, WPARAM wp, LPARAM lp)
{
    MenuDriver* self = t_menuDriver;
    if (self && code == HC_ACTION) {
        const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
        switch (cwp->message) {
        case WM_ENTERMENULOOP:
            self->OnMenuStart(nullptr);
            break;
        case WM_INITMENUPOPUP:
            // A nonzero high word of lParam marks the window menu, which does not start a popup
            // here.
            if (!HIWORD(cwp->lParam))
                self->OnMenuStart(reinterpret_cast<HMENU>(cwp->wParam));
            break;
        case WM_EXITMENULOOP:
            self->OnMenuEnd();
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

void MenuDriver::StartTimer(UINT ms, bool script)
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    m_timer = SetTimer(nullptr, 0, ms, TimerProc);
    m_timerIsScript = script;
}

// Called for WM_ENTERMENULOOP and again for each popup initialised in the same loop. m_loopSeen
// lets only the first call count the menu and arm the timer for m_delay, while the first popup
// handle seen is kept for the script.
void MenuDriver::OnMenuStart(HMENU menu)
{
    if (!m_inLoop) {
        m_inLoop = true;
        m_loopSeen = false;
    }
    if (menu && !m_menu)
        m_menu = menu; // the first popup of the loop is the one to answer
    if (m_loopSeen)
        return;
    m_loopSeen = true;
    ++m_seen;
    m_closeStage = 0;
    m_loopScripted = !m_queue.empty();
    StartTimer(m_delay, m_loopScripted);
}

void MenuDriver::OnMenuEnd()
{
    m_inLoop = false;
    m_menu = nullptr;
    if (m_timer && !m_running) {
        KillTimer(nullptr, m_timer);
        m_timer = 0;
    }
}

void CALLBACK MenuDriver::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // Thread timers repeat, so each is killed on its first tick. A tick from a replaced timer, or
    // one after the loop ended, does nothing.
    KillTimer(nullptr, id);
    MenuDriver* self = t_menuDriver;
    if (!self || id != self->m_timer)
        return;
    self->m_timer = 0;
    if (!self->m_inLoop)
        return;
    if (self->m_timerIsScript)
        self->RunScript();
    else
        self->CheckClosed();
}

void MenuDriver::RunScript()
{
    HMENU menu = m_menu;
    // MenuWindow may replace a null m_menu with the handle of the visible menu it found. Until a
    // menu window shows, the script waits another m_delay.
    if (!MenuWindow(menu)) { // not on screen yet
        StartTimer(m_delay, true);
        return;
    }
    MenuScript script = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    Menu m(menu);
    detail::RunGuarded([&] { script(m); }, m_reportFailures, "menu script");
    m_running = false;
    // If the loop is still open after the script, the timer checks again after m_timeout that the
    // script's click closed it.
    if (m_inLoop)
        StartTimer(m_timeout, false);
}

void MenuDriver::CheckClosed()
{
    // Only the first check per loop counts and reports the menu. Later ones, every 300 ms, just
    // call EndMenu again until WM_EXITMENULOOP ends the loop and stops the timer.
    if (m_closeStage++ == 0) {
        ++m_unanswered;
        if (m_reportFailures)
            ADD_FAILURE() << (m_loopScripted ? "popup menu still open after its script; closed"
                                             : "unexpected popup menu; closed");
    }
    EndMenu();
    StartTimer(300, false);
}

} // namespace qotest
