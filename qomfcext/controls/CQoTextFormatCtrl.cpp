/*
 * Implements a window class that shows lines of fixed-pitch text under a character ruler, with
 * vertical column marks. The user sets a mark by clicking, drags it, and removes it by
 * double-clicking. Each window owns a reference-counted TextFormat object, created on WM_NCCREATE
 * and stored in GWLP_USERDATA. The window procedure forwards every message to that object, which
 * also answers property and method calls by dispatch id through IDispatch::Invoke. Changes to
 * lines and marks recompute the scroll ranges and invalidate the window, and painting goes through
 * an off-screen bitmap.
 */
#include "CQoTextFormatCtrl.h"

#include <olectl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

const char* const CQoTextFormatCtrl::ClassName = "QoTextFormat";

namespace {

const int kMargin = 4; // pixels left of the first character
const COLORREF kMarkColour = RGB(0, 0, 255);
const COLORREF kRulerText = RGB(96, 96, 96);
// Once this count is reached, AddLine drops further lines, and the vertical scroll range is capped
// by it too.
const int kMaxLines = 1 << 20; // lines kept at most; more are dropped

class TextFormat;
// Returns the object stored by TextFormatProc, or null before WM_NCCREATE and after WM_NCDESTROY.
TextFormat* Of(HWND hwnd) { return reinterpret_cast<TextFormat*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

// Text inside the family is Windows-1252 whatever the system's code page, as
// variants and databases hand it over (the font is ANSI_CHARSET).
const UINT kCodePage = 1252;

std::string Narrow(BSTR text)
{
    if (text == NULL)
        return std::string();
    // Two passes: the first asks for the byte count, and the second converts into a string of
    // exactly that size. An empty or null BSTR gives an empty string.
    const int n =
        ::WideCharToMultiByte(kCodePage, 0, text, static_cast<int>(::SysStringLen(text)), NULL, 0, NULL, NULL);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(kCodePage, 0, text, static_cast<int>(::SysStringLen(text)), &s[0], n, NULL, NULL);
    return s;
}

// One control: its lines, marks, properties and the dispatch interface.
class TextFormat : public IDispatch
{
public:
    // Measures the fixed-pitch font once; all column arithmetic assumes every character is
    // m_cxChar wide and every line m_cyChar high.
    explicit TextFormat(HWND hwnd) : m_hwnd(hwnd), m_clrBack(::GetSysColor(COLOR_WINDOW))
    {
        m_font = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
        HDC hdc = ::GetDC(hwnd);
        HGDIOBJ old = ::SelectObject(hdc, m_font);
        TEXTMETRICA tm;
        ::GetTextMetricsA(hdc, &tm);
        ::SelectObject(hdc, old);
        ::ReleaseDC(hwnd, hdc);
        // At least 1, because both sizes are divisors in PosAt, UpdateScrollBars and Paint.
        m_cxChar = std::max<int>(1, tm.tmAveCharWidth);
        m_cyChar = std::max<int>(1, tm.tmHeight);
    }
    virtual ~TextFormat() { ::DeleteObject(m_font); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == NULL)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    // The window holds the initial reference and gives it up on WM_NCDESTROY; the object is
    // deleted when the last holder releases it.
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    // IDispatch: no type information; members by id only.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
    {
        if (pctinfo)
            *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // With no name lookup, callers reach members only through the dispatch ids of
    // CQoTextFormatCtrl.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argErr) override;

    // The window's messages
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void Detach() { m_hwnd = NULL; }

private:
    // Converts one argument of params to vt into out, which the caller must clear when the type
    // owns memory.
    HRESULT Arg(DISPPARAMS* params, UINT index, VARTYPE vt, VARIANT& out, UINT* argErr) const;

    void SetMark(long pos)
    {
        // Positions outside 0..MaxMarkPosition are ignored; a position that is already marked
        // changes nothing and causes no repaint.
        if (pos < 0 || pos > CQoTextFormatCtrl::MaxMarkPosition)
            return;
        if (m_marks.insert(pos).second)
            Invalidate();
    }
    void RemoveMark(long pos)
    {
        if (m_marks.erase(pos))
            Invalidate();
    }
    bool IsMark(long pos) const { return m_marks.count(pos) != 0; }
    void Invalidate()
    {
        if (m_hwnd)
            ::InvalidateRect(m_hwnd, NULL, FALSE);
    }
    int RulerHeight() const { return m_cyChar + 6; }
    // The character boundary nearest to the client x coordinate.
    long PosAt(int x) const
    {
        // Rounds to the nearest boundary: with m_cxChar 8 and m_firstCol 0, x from 8 to 15 gives
        // position 1, whose boundary XOf(1) lies at x 12.
        const long pos = m_firstCol + (x - kMargin + m_cxChar / 2) / m_cxChar;
        return std::max(0L, pos);
    }
    int XOf(long pos) const { return kMargin + static_cast<int>(pos - m_firstCol) * m_cxChar; }
    void UpdateScrollBars();
    void Scroll(int bar, int code);
    void Paint(HDC hdc);

    ULONG m_refs = 1;
    HWND m_hwnd;
    HFONT m_font;
    int m_cxChar = 8, m_cyChar = 13;
    std::vector<std::string> m_lines;
    size_t m_longest = 0;
    std::set<long> m_marks;
    BOOL m_bEnabled = TRUE;
    BOOL m_bFlag = FALSE;
    COLORREF m_clrBack;
    long m_firstLine = 0, m_firstCol = 0;
    long m_dragging = -1; // the mark being dragged, or -1
};

HRESULT TextFormat::Arg(DISPPARAMS* params, UINT index, VARTYPE vt, VARIANT& out, UINT* argErr) const
{
    ::VariantInit(&out);
    if (params == NULL || index >= params->cArgs)
        return DISP_E_BADPARAMCOUNT;
    // DISPPARAMS keeps arguments last-to-first, so index 0 is the last element: with two
    // arguments, index 0 reads rgvarg[1]. On a failed conversion, argErr receives that array
    // position.
    const UINT at = params->cArgs - 1 - index;
    if (FAILED(::VariantChangeType(&out, &params->rgvarg[at], 0, vt))) {
        if (argErr)
            *argErr = at;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

STDMETHODIMP TextFormat::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                UINT* argErr)
{
    // A get must not also carry the put flag; a property read sent as DISPATCH_METHOD together
    // with DISPATCH_PROPERTYGET still counts as a get.
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0 && (flags & DISPATCH_PROPERTYPUT) == 0;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    const bool method = (flags & DISPATCH_METHOD) != 0;
    VARIANT v;
    HRESULT hr;
    switch (id) {
    case CQoTextFormatCtrl::dispidEnabled:
    case CQoTextFormatCtrl::dispidFlag: {
        // Both boolean properties share one path; only Enabled also enables or disables the window
        // itself.
        BOOL& value = id == CQoTextFormatCtrl::dispidEnabled ? m_bEnabled : m_bFlag;
        if (put) {
            if (FAILED(hr = Arg(params, 0, VT_BOOL, v, argErr)))
                return hr;
            value = V_BOOL(&v) != VARIANT_FALSE;
            if (id == CQoTextFormatCtrl::dispidEnabled && m_hwnd) {
                ::EnableWindow(m_hwnd, value);
                Invalidate();
            }
            return S_OK;
        }
        // A plain method call on a property is refused.
        if (!get)
            return DISP_E_MEMBERNOTFOUND;
        if (result) {
            ::VariantInit(result);
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    case DISPID_BACKCOLOR:
        if (put) {
            if (FAILED(hr = Arg(params, 0, VT_I4, v, argErr)))
                return hr;
            m_clrBack = static_cast<COLORREF>(V_I4(&v));
            Invalidate();
            return S_OK;
        }
        if (!get)
            return DISP_E_MEMBERNOTFOUND;
        if (result) {
            ::VariantInit(result);
            V_VT(result) = VT_I4;
            V_I4(result) = static_cast<LONG>(m_clrBack);
        }
        return S_OK;
    case CQoTextFormatCtrl::dispidClearLines:
        if (!method)
            return DISP_E_MEMBERNOTFOUND;
        // Clearing the lines also drops every column mark, ends any drag and scrolls back to the
        // top left.
        m_lines.clear();
        m_marks.clear();
        m_longest = 0;
        m_firstLine = m_firstCol = 0;
        m_dragging = -1;
        UpdateScrollBars();
        Invalidate();
        return S_OK;
    case CQoTextFormatCtrl::dispidAddLine:
        if (!method)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = Arg(params, 0, VT_BSTR, v, argErr)))
            return hr;
        // Past kMaxLines the line is dropped, but the call still succeeds. The BSTR that
        // VariantChangeType put in v is freed right after.
        if (m_lines.size() < static_cast<size_t>(kMaxLines)) {
            m_lines.push_back(Narrow(V_BSTR(&v)));
            m_longest = std::max(m_longest, m_lines.back().size());
        }
        ::VariantClear(&v);
        UpdateScrollBars();
        Invalidate();
        return S_OK;
    case CQoTextFormatCtrl::dispidSetColumnMark:
    case CQoTextFormatCtrl::dispidRemoveColumnMark:
    case CQoTextFormatCtrl::dispidIsColumnMark:
        if (!method)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = Arg(params, 0, VT_I4, v, argErr)))
            return hr;
        if (id == CQoTextFormatCtrl::dispidSetColumnMark) {
            SetMark(V_I4(&v));
            // A new mark far to the right can widen the horizontal scroll range.
            UpdateScrollBars();
        } else if (id == CQoTextFormatCtrl::dispidRemoveColumnMark) {
            RemoveMark(V_I4(&v));
        } else if (result) {
            const bool mark = IsMark(V_I4(&v));
            ::VariantInit(result);
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = mark ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    case DISPID_ABOUTBOX:
        if (!method)
            return DISP_E_MEMBERNOTFOUND;
        ::MessageBoxA(m_hwnd,
                      "Textformat-Steuerelement: Spalten fester Breite \xFC"
                      "ber einer Textansicht.",
                      "Info", MB_OK | MB_ICONINFORMATION);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

void TextFormat::UpdateScrollBars()
{
    if (m_hwnd == NULL)
        return;
    RECT rc;
    ::GetClientRect(m_hwnd, &rc);
    const long lastMark = m_marks.empty() ? 0 : *m_marks.rbegin();
    // The columns to scroll across are the longest line or the rightmost mark, whichever is
    // larger, plus two.
    const long cols = static_cast<long>(std::max<size_t>(m_longest, static_cast<size_t>(lastMark))) + 2;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = static_cast<int>(std::min<size_t>(m_lines.size(), kMaxLines));
    si.nPage = std::max<int>(1, static_cast<int>(rc.bottom - RulerHeight()) / m_cyChar);
    // Keeps the first visible line in range: with 100 lines and a page of 20, nMax is 100 and
    // m_firstLine is at most 81.
    m_firstLine = std::max(0L, std::min(m_firstLine, static_cast<long>(si.nMax) - static_cast<long>(si.nPage) + 1));
    si.nPos = static_cast<int>(m_firstLine);
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
    // The horizontal range is capped at MaxMarkPosition, and m_firstCol is clamped the same way as
    // m_firstLine.
    si.nMax = static_cast<int>(std::min(cols, static_cast<long>(CQoTextFormatCtrl::MaxMarkPosition)));
    si.nPage = std::max<int>(1, static_cast<int>(rc.right - kMargin) / m_cxChar);
    m_firstCol = std::max(0L, std::min(m_firstCol, static_cast<long>(si.nMax) - static_cast<long>(si.nPage) + 1));
    si.nPos = static_cast<int>(m_firstCol);
    ::SetScrollInfo(m_hwnd, SB_HORZ, &si, TRUE);
}

void TextFormat::Scroll(int bar, int code)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hwnd, bar, &si);
    long pos = si.nPos;
    switch (code) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= static_cast<long>(si.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<long>(si.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Jumps to nMax; UpdateScrollBars then pulls it back to the last full page.
        pos = si.nMax;
        break;
    default:
        return;
    }
    (bar == SB_VERT ? m_firstLine : m_firstCol) = std::max(0L, pos);
    // A negative position from a line or page step was already raised to 0; this call clamps
    // positions past the end.
    UpdateScrollBars();
    Invalidate();
}

void TextFormat::Paint(HDC hdc)
{
    RECT rc;
    ::GetClientRect(m_hwnd, &rc);
    HBRUSH back = ::CreateSolidBrush(m_clrBack);
    ::FillRect(hdc, &rc, back);
    ::DeleteObject(back);
    HGDIOBJ oldFont = ::SelectObject(hdc, m_font);
    ::SetBkMode(hdc, TRANSPARENT);

    // The ruler: a tick at every character, a number at every tenth.
    const int ruler = RulerHeight();
    RECT rr = {0, 0, rc.right, ruler};
    ::FillRect(hdc, &rr, ::GetSysColorBrush(COLOR_BTNFACE));
    HPEN tickPen = ::CreatePen(PS_SOLID, 1, kRulerText);
    HGDIOBJ oldPen = ::SelectObject(hdc, tickPen);
    ::SetTextColor(hdc, kRulerText);
    // Walks the positions from the first visible column until the next tick would fall past the
    // right edge.
    for (long pos = m_firstCol; XOf(pos) < rc.right; ++pos) {
        const int x = XOf(pos);
        // Example: position 10 gets a 6-pixel tick and its number, 15 gets a 4-pixel tick and 13 a
        // 2-pixel one.
        const int len = pos % 10 == 0 ? 6 : (pos % 5 == 0 ? 4 : 2);
        ::MoveToEx(hdc, x, ruler - len, NULL);
        ::LineTo(hdc, x, ruler);
        if (pos % 10 == 0 && pos > 0) {
            char num[16];
            const int n = wsprintfA(num, "%ld", pos);
            ::TextOutA(hdc, x + 2, 0, num, n);
        }
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(tickPen);

    // The lines
    const bool enabled = ::IsWindowEnabled(m_hwnd) && m_bEnabled;
    ::SetTextColor(hdc, ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT textRect = {kMargin, ruler, rc.right, rc.bottom};
    ::IntersectClipRect(hdc, 0, ruler, rc.right, rc.bottom);
    for (long i = m_firstLine, y = ruler; i < static_cast<long>(m_lines.size()) && y < rc.bottom; ++i, y += m_cyChar) {
        const std::string& line = m_lines[i];
        // A line that ends before the first visible column draws nothing.
        if (static_cast<size_t>(m_firstCol) >= line.size())
            continue;
        // At most one window width of characters plus two is drawn, so a partly visible last
        // character still appears.
        const size_t n = std::min(line.size() - m_firstCol, static_cast<size_t>(rc.right / m_cxChar + 2));
        ::TextOutA(hdc, kMargin, y, line.data() + m_firstCol, static_cast<int>(n));
    }
    (void)textRect;
    ::SelectClipRgn(hdc, NULL);

    // The column marks, through ruler and text
    HPEN markPen = ::CreatePen(PS_SOLID, 1, enabled ? kMarkColour : ::GetSysColor(COLOR_GRAYTEXT));
    oldPen = ::SelectObject(hdc, markPen);
    // m_marks is sorted, so the loop can stop at the first mark past the right edge.
    for (long pos : m_marks) {
        if (pos < m_firstCol)
            continue;
        const int x = XOf(pos);
        if (x >= rc.right)
            break;
        ::MoveToEx(hdc, x, 0, NULL);
        ::LineTo(hdc, x, rc.bottom);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(markPen);
    ::SelectObject(hdc, oldFont);
}

LRESULT TextFormat::Handle(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hwnd, &ps);
        RECT rc;
        ::GetClientRect(m_hwnd, &rc);
        // Drawn off screen first, so that a drag does not flicker.
        HDC mem = ::CreateCompatibleDC(hdc);
        // The bitmap is kept at least 1 by 1 even when the client area is empty.
        HBITMAP bmp = ::CreateCompatibleBitmap(hdc, std::max<int>(1, rc.right), std::max<int>(1, rc.bottom));
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        Paint(mem);
        ::BitBlt(hdc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, oldBmp);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing is skipped.
        return 1;
    case WM_SIZE:
        // The page sizes and the largest first line and column depend on the client size.
        UpdateScrollBars();
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wp));
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wp));
        return 0;
    case WM_MOUSEWHEEL:
        // Scrolls one line per wheel message, in the direction of the delta's sign, whatever its
        // size.
        Scroll(SB_VERT, static_cast<short>(HIWORD(wp)) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to pass the arrow keys here instead of moving the focus with
        // them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_UP:
            Scroll(SB_VERT, SB_LINEUP);
            break;
        case VK_DOWN:
            Scroll(SB_VERT, SB_LINEDOWN);
            break;
        case VK_LEFT:
            Scroll(SB_HORZ, SB_LINEUP);
            break;
        case VK_RIGHT:
            Scroll(SB_HORZ, SB_LINEDOWN);
            break;
        }
        return 0;
    case WM_LBUTTONDOWN: {
        if (!m_bEnabled)
            return 0;
        ::SetFocus(m_hwnd);
        // The x coordinate is read as signed, so a point left of the window stays negative until
        // PosAt raises it to 0.
        const long pos = PosAt(static_cast<short>(LOWORD(lp)));
        // A press beside the marks sets one; either way the mark under the
        // mouse follows it until the button is released.
        SetMark(pos);
        // A press beyond MaxMarkPosition sets no mark and so starts no drag.
        if (IsMark(pos)) {
            m_dragging = pos;
            ::SetCapture(m_hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging >= 0 && (wp & MK_LBUTTON)) {
            const long pos = PosAt(static_cast<short>(LOWORD(lp)));
            // A mark is not dragged over another one: two marks never merge.
            if (pos != m_dragging && pos <= CQoTextFormatCtrl::MaxMarkPosition && !IsMark(pos)) {
                m_marks.erase(m_dragging);
                m_marks.insert(pos);
                m_dragging = pos;
                Invalidate();
            }
        }
        return 0;
    case WM_LBUTTONUP:
        // The drag ends before the capture is released; the WM_CAPTURECHANGED that ReleaseCapture
        // sends only clears it again.
        m_dragging = -1;
        if (::GetCapture() == m_hwnd)
            ::ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        // A capture taken away by any other window also ends the drag.
        m_dragging = -1;
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!m_bEnabled)
            return 0;
        // Removes the mark at the nearest boundary. With CS_DBLCLKS, the first click of the pair
        // already went through WM_LBUTTONDOWN.
        RemoveMark(PosAt(static_cast<short>(LOWORD(lp))));
        return 0;
    }
    // Registered once. This MFC control message is answered with the object's IUnknown pointer.
    static const UINT unknownMsg = ::RegisterWindowMessageA(AFX_CONTROL_UNKNOWN_MESSAGE);
    if (msg == unknownMsg)
        return reinterpret_cast<LRESULT>(static_cast<IUnknown*>(this));
    return ::DefWindowProcA(m_hwnd, msg, wp, lp);
}

LRESULT CALLBACK TextFormatProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The object is created on WM_NCCREATE; messages that arrive before it fall through to
    // DefWindowProcA.
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TextFormat(hwnd)));
    TextFormat* p = Of(hwnd);
    if (p == NULL)
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        // The object is detached first, so a holder of the interface that outlives the window no
        // longer touches the destroyed handle.
        p->Detach();
        p->Release(); // a caller that still holds the interface keeps it alive
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    }
    return p->Handle(msg, wp, lp);
}

} // namespace

bool CQoTextFormatCtrl::Register()
{
    // The static local makes registration run once per process. CS_GLOBALCLASS lets any module in
    // the process use the class, and CS_DBLCLKS delivers the double clicks that remove marks.
    static const bool registered = [] {
        WNDCLASSA wc = {};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = TextFormatProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(NULL, IDC_IBEAM);
        wc.lpszClassName = ClassName;
        // A class that is already registered counts as success.
        return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}
