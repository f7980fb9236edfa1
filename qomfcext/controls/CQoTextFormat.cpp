/*
 * Client-side wrapper of the text-format control. Create registers the window class and creates a
 * window of it. Each property and method forwards to a fixed dispatch id of that control through
 * CWnd's GetProperty, SetProperty and InvokeHelper. The wrapper has no fields; all state lives in
 * the control.
 */
#include "CQoTextFormat.h"

#include <olectl.h>

#include "CQoTextFormatCtrl.h"

IMPLEMENT_DYNCREATE(CQoTextFormat, CWnd)

BOOL CQoTextFormat::RegisterControlClass() { return CQoTextFormatCtrl::Register() ? TRUE : FALSE; }

BOOL CQoTextFormat::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // A failed class registration makes Create fail before any window exists.
    if (!RegisterControlClass())
        return FALSE;
    // Both scroll bars are always added, whatever style the caller passes, because the control
    // scrolls its lines and columns itself.
    return CWnd::Create(CQoTextFormatCtrl::ClassName, lpszWindowName, dwStyle | WS_HSCROLL | WS_VSCROLL, rect,
                        pParentWnd, nID);
}

BOOL CQoTextFormat::GetEnabled()
{
    BOOL result = FALSE;
    GetProperty(CQoTextFormatCtrl::dispidEnabled, VT_BOOL, &result);
    return result;
}

void CQoTextFormat::SetEnabled(BOOL bEnabled) { SetProperty(CQoTextFormatCtrl::dispidEnabled, VT_BOOL, bEnabled); }

BOOL CQoTextFormat::GetFlag()
{
    BOOL result = FALSE;
    GetProperty(CQoTextFormatCtrl::dispidFlag, VT_BOOL, &result);
    return result;
}

void CQoTextFormat::SetFlag(BOOL bFlag) { SetProperty(CQoTextFormatCtrl::dispidFlag, VT_BOOL, bFlag); }

OLE_COLOR CQoTextFormat::GetBackColor()
{
    long result = 0;
    // The colour travels as a VT_I4 and is cast back to OLE_COLOR.
    GetProperty(DISPID_BACKCOLOR, VT_I4, &result);
    return static_cast<OLE_COLOR>(result);
}

void CQoTextFormat::SetBackColor(OLE_COLOR color) { SetProperty(DISPID_BACKCOLOR, VT_I4, static_cast<long>(color)); }

void CQoTextFormat::ClearLines()
{
    InvokeHelper(CQoTextFormatCtrl::dispidClearLines, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CQoTextFormat::AddLine(LPCTSTR lpszLine)
{
    // InvokeHelper turns the string into a BSTR for the call.
    static const BYTE parms[] = VTS_BSTR;
    InvokeHelper(CQoTextFormatCtrl::dispidAddLine, DISPATCH_METHOD, VT_EMPTY, NULL, parms, lpszLine);
}

void CQoTextFormat::SetColumnMark(long lPos)
{
    static const BYTE parms[] = VTS_I4;
    InvokeHelper(CQoTextFormatCtrl::dispidSetColumnMark, DISPATCH_METHOD, VT_EMPTY, NULL, parms, lPos);
}

void CQoTextFormat::RemoveColumnMark(long lPos)
{
    static const BYTE parms[] = VTS_I4;
    InvokeHelper(CQoTextFormatCtrl::dispidRemoveColumnMark, DISPATCH_METHOD, VT_EMPTY, NULL, parms, lPos);
}

BOOL CQoTextFormat::IsColumnMark(long lPos)
{
    static const BYTE parms[] = VTS_I4;
    BOOL result = FALSE;
    InvokeHelper(CQoTextFormatCtrl::dispidIsColumnMark, DISPATCH_METHOD, VT_BOOL, &result, parms, lPos);
    return result;
}

void CQoTextFormat::AboutBox() { InvokeHelper(DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, NULL, NULL); }
