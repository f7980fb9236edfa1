// CQoSelectedFont - a font selected into a device context for one scope.
//
// Measuring or drawing text in a control's own font means selecting the font
// and putting the old one back on every way out, an early return or an
// exception included. This object does both:
//
//     CClientDC dc(this);
//     CQoSelectedFont font(dc, GetFont());   // a null font selects nothing
//     dc.GetTextMetrics(&tm);
#pragma once

#include <afxwin.h>

class CQoSelectedFont
{
public:
    CQoSelectedFont(CDC& dc, CFont* pFont) : m_dc(dc), m_pOld(pFont != nullptr ? dc.SelectObject(pFont) : nullptr) {}
    ~CQoSelectedFont()
    {
        if (m_pOld != nullptr)
            m_dc.SelectObject(m_pOld);
    }

    CQoSelectedFont(const CQoSelectedFont&) = delete;
    CQoSelectedFont& operator=(const CQoSelectedFont&) = delete;

private:
    CDC& m_dc;
    CFont* m_pOld; // what was selected before; null when nothing was selected
};
