// The host of an output page: its output source is a real delimited input file.
#pragma once

#include <COutputFilterConfig.h>
#include <COutputFilterSource.h>
#include <CQoInputFilterTextVar.h>

#include <string>

#include "MfcTestHost.h"

namespace qotest {

// Adapts a CQoInputFilterTextVar to the COutputFilterSource interface by holding only a reference
// to it, so the input filter must outlive the source and must be initialised before any value,
// name or count is asked for.
class FileSource : public COutputFilterSource
{
public:
    explicit FileSource(CQoInputFilterTextVar& in) : m_in(in) {}
    // Fetches one cell by moving the input filter to the absolute row first; if that move fails,
    // no cell is read and value receives the text as it was constructed.
    void GetSourceValue(long row, int column, CString& value) override
    {
        CQoString text;
        if (m_in.AbsoluteRow(row))
            m_in.Value(column, text);
        value = text.GetString();
    }
    // The third argument is not used; the name comes from the input filter's column name alone.
    void GetSourceName(int column, CString& name, int) override
    {
        CQoString text;
        m_in.ColName(column, text);
        name = text.GetString();
    }
    int NumSourceColumns() override { return m_in.NumCols(); }
    long NumSourceRows() override { return m_in.NumRows(); }

private:
    CQoInputFilterTextVar& m_in;
};

class OutputPageTest : public HostFrameTest
{
protected:
    OutputPageTest() : HostFrameTest("Ausgabe", 720, 460) {}
    // The page is destroyed before the base teardown, so the page window goes before the host
    // frame that is its parent.
    void TearDown() override
    {
        DestroyPage();
        HostFrameTest::TearDown();
    }
    // The input file the source reads; the source takes its columns anew.
    void Input(const std::string& content)
    {
        // Delimiter and names flag are set before Init because Init reads the file under them;
        // InitArray comes last so the source takes up the newly read columns.
        m_in.Delimiter(';');
        m_in.SetFirstRowHasNames(true);
        m_in.Init(WriteTempFile("qo_output_pages.csv", content).c_str());
        m_source.InitArray();
    }
    // The host's steps: filter and source, window, settings, columns; then shown.
    void Show(COutputFilterConfig* page, CQoOutputFilter* filter)
    {
        // The page is stored before any assertion, so that TearDown can still destroy it when an
        // ASSERT below returns early.
        m_pPage = page;
        page->SetSourceAndFilter(&m_source, filter);
        ASSERT_TRUE(page->Create(m_pFrame));
        ASSERT_FALSE(page->IsWindowVisible());
        // Settings and columns reach the page while it is still hidden; only afterwards is it
        // placed and shown at (8, 8).
        page->UpdateOutputFilter(0);
        page->RefreshDisplay();
        ShowChild(*page, 8, 8);
    }
    void DestroyPage()
    {
        // The window check covers a page whose Create failed: such a page is deleted without a
        // DestroyWindow call.
        if (m_pPage != NULL && ::IsWindow(m_pPage->m_hWnd))
            m_pPage->DestroyWindow();
        delete m_pPage;
        m_pPage = NULL;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_pPage->m_hWnd, id); }
    std::string Text(int id) const { return WindowText(Item(id)); }
    void ClickButton(int id) { ClickMiddle(Item(id)); }
    void TypeInto(int id, const std::string& text) { TypeOver(Item(id), text); }

    CQoInputFilterTextVar m_in;
    // Declared after m_in, so m_in is constructed first and the reference m_source takes is to a
    // constructed filter.
    FileSource m_source{m_in};
    COutputFilterConfig* m_pPage = nullptr;
};

} // namespace qotest
