/*
 * Drives modal dialogs and message boxes from a test running on the same thread. Constructing a
 * DialogDriver makes it the thread's current driver through t_driver, which its destruction
 * restores, and installs a CBT hook. Each newly activated top-level dialog gets a Watch entry and
 * a one-shot timer on its own window, and that timer fires inside the dialog's modal loop.
 * TimerProc then either runs the next queued script on a Dialog wrapper and arms a watch timer, or
 * lets CheckClosed escalate through cancel, WM_CLOSE, EndDialog and DestroyWindow. Dialog reads
 * and operates controls by id and reports misuse through gtest, while PumpWith and WaitFor keep
 * messages flowing during waits.
 */
#include "DialogDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>

namespace qotest {

namespace {

// Two timer ids on the same dialog window let TimerProc tell a pending script from a pending close
// check. SetTimer with an id already running on that window replaces the earlier timer.
constexpr UINT_PTR kScriptTimer = 0x51A0;
constexpr UINT_PTR kWatchTimer = 0x51A1;
constexpr UINT kEscalationMs = 300; // between the steps of a forced close

// The static hook and timer callbacks carry no object, so they reach the driver through this
// per-thread pointer. Nested drivers form a chain through m_previous.
thread_local DialogDriver* t_driver = nullptr;

// Gives an empty string for a null window or a failed lookup. Class names longer than 63
// characters are cut.
std::string ClassOf(HWND hwnd)
{
    char name[64] = "";
    if (hwnd)
        GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// The comparison ignores case, so "Edit" also matches "EDIT".
bool IsClass(HWND hwnd, const char* name) { return lstrcmpiA(ClassOf(hwnd).c_str(), name) == 0; }

// Returns the first child of class Edit, or null when there is none. SetText refuses such a combo,
// while Type falls back to the combo itself.
HWND ComboEdit(HWND combo)
{
    for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsClass(child, "Edit"))
            return child;
    return nullptr;
}

} // namespace

namespace detail {

// Catches everything, so no exception unwinds out of the timer callback and through the dialog's
// modal loop. With `report` false, an exception is dropped silently.
void RunGuarded(const std::function<void()>& script, bool report, const std::string& what)
{
    try {
        script();
    } catch (const std::exception& e) {
        if (report)
            ADD_FAILURE() << what << " threw: " << e.what();
    } catch (...) {
        if (report)
            ADD_FAILURE() << what << " threw";
    }
}

} // namespace detail

std::string WindowText(HWND hwnd)
{
    if (!hwnd)
        return std::string();
    // Reserves one extra byte for the terminator GetWindowTextA writes. The string is then cut to
    // the count actually copied, so a length estimate above the real text leaves no trailing
    // nulls, and a result of 0 gives an empty string.
    std::string s(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    s.resize(static_cast<size_t>(std::max(GetWindowTextA(hwnd, &s[0], static_cast<int>(s.size())), 0)));
    return s;
}

void PumpWith(DWORD ms, BOOL (*pre)(MSG*))
{
    // With `ms` 0 the queue is drained once and the function returns.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) { // leave it for the loop that owns it
                // Reposting keeps the exit code, so the outer loop still ends with the same value.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            // A message that `pre` claims is neither translated nor dispatched.
            if (pre && pre(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction stays correct when the tick count wraps around.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        // Sleeps until new input arrives or the remaining time runs out, rather than spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

bool WaitFor(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // done() is asked once more at the deadline, so a condition that became true during the
        // last 10 ms slice still counts. With `ms` 0, nothing is pumped.
        if (GetTickCount() - start >= ms)
            return done();
        PumpFor(10);
    }
    return true;
}

std::string Dialog::Title() const { return WindowText(m_hwnd); }

std::string Dialog::Text(int id) const { return WindowText(Item(id)); }

std::string Dialog::MessageText() const { return Text(0xFFFF); }

std::string Dialog::ClassName(int id) const { return ClassOf(Item(id)); }

bool Dialog::IsVisible(int id) const
{
    HWND h = Item(id);
    return h && IsWindowVisible(h);
}

bool Dialog::IsEnabled(int id) const
{
    HWND h = Item(id);
    return h && IsWindowEnabled(h);
}

bool Dialog::IsChecked(int id) const
{
    HWND h = Item(id);
    return h && SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int Dialog::Selection(int id) const
{
    HWND h = Item(id);
    if (!h)
        return -1;
    // Any class other than ComboBox is queried as a list box. CB_ERR and LB_ERR are negative, and
    // both become -1.
    LRESULT r = IsClass(h, "ComboBox") ? SendMessageA(h, CB_GETCURSEL, 0, 0) : SendMessageA(h, LB_GETCURSEL, 0, 0);
    return r < 0 ? -1 : static_cast<int>(r);
}

std::vector<std::string> Dialog::ListItems(int id) const
{
    std::vector<std::string> items;
    HWND h = Item(id);
    // Uses list box messages only. A missing control gives an empty list.
    const LRESULT n = h ? SendMessageA(h, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
        // Adds one byte for the terminator to the reported length, and counts an error length as
        // 0. The string is then cut to the count LB_GETTEXT returns.
        std::string s(static_cast<size_t>(std::max<LRESULT>(SendMessageA(h, LB_GETTEXTLEN, i, 0), 0)) + 1, '\0');
        s.resize(
            static_cast<size_t>(std::max<LRESULT>(SendMessageA(h, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&s[0])), 0)));
        items.push_back(s);
    }
    return items;
}

// Check boxes, radio buttons and group boxes share the Button class, so the style type keeps only
// plain and default push buttons. Sorting by screen left edge yields the left-to-right order the
// user sees, and equal positions fall back to id order.
std::vector<int> Dialog::ButtonIds() const
{
    std::vector<std::pair<int, int>> found; // x position, id
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsClass(child, "Button") || !IsWindowVisible(child))
            continue;
        LONG type = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
            continue;
        RECT rc;
        GetWindowRect(child, &rc);
        found.emplace_back(rc.left, GetDlgCtrlID(child));
    }
    std::sort(found.begin(), found.end());
    std::vector<int> ids;
    for (auto& f : found)
        ids.push_back(f.second);
    return ids;
}

IconKind Dialog::Icon() const
{
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsClass(child, "Static"))
            continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            continue;
        HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (!icon || !IsWindowVisible(child))
            continue;
        // LoadIcon with a null instance returns the system's shared standard icons, so comparing
        // handles identifies what the message box shows. The first visible icon static decides,
        // and an unknown icon gives Other.
        if (icon == LoadIcon(nullptr, IDI_QUESTION))
            return IconKind::Question;
        if (icon == LoadIcon(nullptr, IDI_HAND))
            return IconKind::Error;
        if (icon == LoadIcon(nullptr, IDI_EXCLAMATION))
            return IconKind::Warning;
        if (icon == LoadIcon(nullptr, IDI_ASTERISK))
            return IconKind::Information;
        return IconKind::Other;
    }
    return IconKind::None;
}

// This is the common gate for every action, and a null result means a failure has already been
// added. A control that is both disabled and hidden is reported as "disabled".
HWND Dialog::Control(int id, const char* action, bool mustBeEnabled) const
{
    HWND h = Item(id);
    if (!h) {
        ADD_FAILURE() << action << ": dialog \"" << Title() << "\" has no control " << id;
        return nullptr;
    }
    if (mustBeEnabled && (!IsWindowEnabled(h) || !IsWindowVisible(h))) {
        ADD_FAILURE() << action << ": control " << id << " of dialog \"" << Title() << "\" is "
                      << (IsWindowEnabled(h) ? "hidden" : "disabled");
        return nullptr;
    }
    return h;
}

bool Dialog::SetText(int id, const std::string& text)
{
    HWND h = Control(id, "SetText", true);
    if (!h)
        return false;
    // `edit` is the control itself for an Edit, the inner edit for a combo box, and null for any
    // other class. A null `edit` leads either to the combo refusal or to plain WM_SETTEXT below.
    HWND edit = IsClass(h, "Edit") ? h : IsClass(h, "ComboBox") ? ComboEdit(h) : nullptr;
    if (IsClass(h, "ComboBox") && !edit) {
        ADD_FAILURE() << "SetText: combo box " << id << " has no edit field; use Select";
        return false;
    }
    if (!edit) {
        SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return true;
    }
    if (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) {
        ADD_FAILURE() << "SetText: edit " << id << " of dialog \"" << Title() << "\" is read-only";
        return false;
    }
    // Replacing the selection is user input to the edit: it notifies its parent itself.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // Because everything was selected first, the replacement covers the whole old text. TRUE makes
    // the change undoable.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

bool Dialog::Type(int id, const std::string& text)
{
    HWND h = Control(id, "Type", true);
    if (!h)
        return false;
    // Characters go to a combo box's edit when it has one, otherwise to the control itself.
    // Read-only state is not checked here, unlike in SetText.
    HWND target = IsClass(h, "ComboBox") && ComboEdit(h) ? ComboEdit(h) : h;
    SetFocus(target);
    for (unsigned char c : text) {
        WPARAM ch = c == '\n' ? '\r' : c; // the Enter key produces a carriage return
        // SendMessage makes each character get handled before the next one is sent. lParam 1 is a
        // repeat count of one.
        SendMessageA(target, WM_CHAR, ch, 1);
    }
    return true;
}

bool Dialog::Check(int id, bool checked)
{
    HWND h = Control(id, "Check", true);
    if (!h)
        return false;
    const WPARAM want = checked ? BST_CHECKED : BST_UNCHECKED;
    // A three-state box needs up to two clicks; a radio button cannot be unchecked by a click.
    for (int i = 0; i <= 3 && IsWindow(h); ++i) {
        // The state is tested before each click and once after the third, so there are at most
        // three clicks. The loop also stops if a click destroyed the control, and that ends in the
        // failure below.
        if (static_cast<WPARAM>(SendMessageA(h, BM_GETCHECK, 0, 0)) == want)
            return true;
        if (i < 3)
            SendMessageA(h, BM_CLICK, 0, 0);
    }
    ADD_FAILURE() << "Check: control " << id << " of dialog \"" << Title() << "\" did not become "
                  << (checked ? "checked" : "unchecked");
    return false;
}

bool Dialog::Select(int id, int index)
{
    HWND h = Control(id, "Select", true);
    if (!h)
        return false;
    HWND parent = GetParent(h);
    if (IsClass(h, "ComboBox")) {
        // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand. An index
        // outside the list makes it answer CB_ERR.
        if (SendMessageA(h, CB_SETCURSEL, index, 0) == CB_ERR) {
            ADD_FAILURE() << "Select: combo box " << id << " has no entry " << index;
            return false;
        }
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
        return true;
    }
    if (IsClass(h, "ListBox")) {
        LONG style = GetWindowLongA(h, GWL_STYLE);
        LRESULT count = SendMessageA(h, LB_GETCOUNT, 0, 0);
        // The range is checked explicitly here, so an index of -1 (no selection) is refused.
        if (index < 0 || index >= count) {
            ADD_FAILURE() << "Select: list box " << id << " has no entry " << index;
            return false;
        }
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            // For multi-selection lists, this clears every selection (index -1), selects the one
            // entry, then moves the caret to it, as a click would.
            SendMessageA(h, LB_SETSEL, FALSE, -1);
            SendMessageA(h, LB_SETSEL, TRUE, index);
            SendMessageA(h, LB_SETCARETINDEX, index, FALSE);
        } else {
            SendMessageA(h, LB_SETCURSEL, index, 0);
        }
        if (style & LBS_NOTIFY)
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
        return true;
    }
    ADD_FAILURE() << "Select: control " << id << " is a " << ClassOf(h) << ", not a combo or list box";
    return false;
}

bool Dialog::SelectText(int id, const std::string& text)
{
    HWND h = Control(id, "SelectText", true);
    if (!h)
        return false;
    bool combo = IsClass(h, "ComboBox");
    // Start index -1 searches the whole list from its first entry, and the exact-match messages
    // ignore case. Select then checks the control again and sends the change notification.
    LRESULT i = SendMessageA(h, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text.c_str()));
    if (i < 0) {
        ADD_FAILURE() << "SelectText: control " << id << " has no entry \"" << text << "\"";
        return false;
    }
    return Select(id, static_cast<int>(i));
}

bool Dialog::Press(int buttonId)
{
    HWND h = Control(buttonId, "Press", true);
    if (!h)
        return false;
    // The message is posted rather than sent. The dialog reacts in its modal loop after the script
    // returns, or while the script pumps with PumpFor or WaitFor.
    PostMessageA(m_hwnd, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(h));
    return true;
}

// Posted without looking up any control, so it cannot fail and works on dialogs with no Cancel
// button.
void Dialog::Cancel() { PostMessageA(m_hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

LRESULT Dialog::Send(int id, UINT msg, WPARAM wp, LPARAM lp) const
{
    HWND h = Item(id);
    // A missing control answers 0.
    return h ? SendMessageA(h, msg, wp, lp) : 0;
}

DialogDriver::DialogDriver()
{
    m_previous = t_driver;
    t_driver = this;
    // The hook watches only the constructing thread, matching the thread_local pointer. If hooking
    // fails, the failure is reported but the driver still becomes current, so Expect and the
    // counters keep working.
    m_hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    if (!m_hook)
        ADD_FAILURE() << "DialogDriver: SetWindowsHookEx failed, error " << GetLastError();
}

DialogDriver::~DialogDriver()
{
    // Unhooking first stops new activations during teardown. Timers still pending on live dialogs
    // are killed so they cannot fire for this driver afterwards.
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    if (m_reportFailures && !m_queue.empty())
        ADD_FAILURE() << m_queue.size() << " dialog script(s) never ran: the dialogs did not appear";
    for (const Watch& w : m_watch) {
        if (!IsWindow(w.hwnd))
            continue;
        KillTimer(w.hwnd, kScriptTimer);
        KillTimer(w.hwnd, kWatchTimer);
    }
    t_driver = m_previous;
}

void DialogDriver::Expect(DialogScript script) { m_queue.push_back(std::move(script)); }

LRESULT CALLBACK DialogDriver::CbtProc(int code, WPARAM wp, LPARAM lp)
{
    // For HCBT_ACTIVATE and HCBT_DESTROYWND, `wp` is the window concerned. Every event is passed
    // on and none is blocked.
    DialogDriver* self = t_driver;
    if (self && code == HCBT_ACTIVATE)
        self->OnActivate(reinterpret_cast<HWND>(wp));
    if (self && code == HCBT_DESTROYWND)
        self->OnDestroy(reinterpret_cast<HWND>(wp));
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Linear search. The returned pointer stays valid only until m_watch next grows or shrinks.
DialogDriver::Watch* DialogDriver::Find(HWND hwnd)
{
    for (Watch& w : m_watch)
        if (w.hwnd == hwnd)
            return &w;
    return nullptr;
}

void DialogDriver::OnActivate(HWND hwnd)
{
    // Only top-level dialogs, and each only once: a dialog is activated again when a nested box
    // over it closes.
    if (!IsClass(hwnd, "#32770") || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) || Find(hwnd))
        return;
    // Thanks to the Find check above, each dialog is counted once, however often it is
    // reactivated.
    ++m_seen;
    // Whether a script exists is decided now, but the script itself is taken from the queue only
    // when the timer fires. So dialogs receive scripts in the order their timers fire, with a
    // first delay of m_delay (80 ms by default).
    bool scripted = !m_queue.empty();
    m_watch.push_back(Watch{hwnd, scripted, 0});
    // Without a script the dialog is closed a moment later, as an unanswered one.
    SetTimer(hwnd, scripted ? kScriptTimer : kWatchTimer, m_delay, TimerProc);
}

void DialogDriver::OnDestroy(HWND hwnd)
{
    // Once the watch is dropped, TimerProc ignores any timer still queued for this window.
    m_watch.erase(std::remove_if(m_watch.begin(), m_watch.end(), [hwnd](const Watch& w) { return w.hwnd == hwnd; }),
                  m_watch.end());
}

void CALLBACK DialogDriver::TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    // Timers are one-shot: each is killed on arrival and re-armed explicitly by RunScript or
    // CheckClosed.
    KillTimer(hwnd, id);
    DialogDriver* self = t_driver;
    if (!self || !self->Find(hwnd))
        return;
    if (id == kScriptTimer)
        self->RunScript(hwnd);
    else if (id == kWatchTimer)
        self->CheckClosed(hwnd);
}

void DialogDriver::RunScript(HWND hwnd)
{
    if (m_queue.empty())
        return;
    // The script leaves the queue before it runs, so a nested dialog opened while it pumps gets
    // the next script. m_running keeps Done() false until the script returns.
    DialogScript script = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_running;
    Dialog d(hwnd);
    detail::RunGuarded([&] { script(d); }, m_reportFailures, "script for \"" + WindowText(hwnd) + "\"");
    --m_running;
    // The watch may be gone already (the script's own pumping closed the dialog).
    if (IsWindow(hwnd) && Find(hwnd))
        SetTimer(hwnd, kWatchTimer, m_timeout, TimerProc);
}

void DialogDriver::CheckClosed(HWND hwnd)
{
    Watch* w = Find(hwnd);
    if (!w || !IsWindow(hwnd))
        return;
    // A nested modal box disables its owner; wait until it has gone.
    if (!IsWindowEnabled(hwnd)) {
        // The stage does not advance while the dialog waits, so the escalation resumes where it
        // stopped.
        SetTimer(hwnd, kWatchTimer, kEscalationMs, TimerProc);
        return;
    }
    // One stage runs per 300 ms tick. Stage 0 posts a Cancel click and counts the dialog as
    // unanswered, just once; 1 posts WM_CLOSE; 2 calls EndDialog. From 3 on, the window is
    // destroyed and no timer is set again.
    int stage = w->stage++;
    if (stage == 0) {
        const std::string title = WindowText(hwnd);
        ++m_unanswered;
        if (m_reportFailures)
            ADD_FAILURE() << (w->scripted ? "dialog \"" + title + "\" still open after its script; closed"
                                          : "unexpected dialog \"" + title + "\"; closed");
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (stage == 1) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    } else if (stage == 2) {
        EndDialog(hwnd, IDCANCEL);
    } else {
        DestroyWindow(hwnd);
        return;
    }
    // Re-arms for the next stage. A dialog that closes in the meantime loses its watch in
    // OnDestroy, so the next tick finds nothing to do.
    SetTimer(hwnd, kWatchTimer, kEscalationMs, TimerProc);
}

} // namespace qotest
