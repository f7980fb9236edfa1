// The filter bases as derived filters and hosts see them.
#include "CQoException.h"
#include "CQoFile.h"
#include "CQoOutputFilterDB.h"
#include "CQoOutputSource.h"
#include "CQoOutputSourceInputFilter.h"

#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A table of rows held in memory, as the smallest input filter there is: it
// relies on the base for row counting, walking and names.
class ListFilter : public CQoInputFilter
{
public:
    // SetNumColsInternal fixes the column count at cols, whatever the rows hold.
    explicit ListFilter(std::vector<Row> rows, int cols) : m_rows(std::move(rows)) { SetNumColsInternal(cols); }
    bool FirstRow() override { return Go(0); }
    // NextRow fails while m_lCurrentRow is negative.
    bool NextRow() override { return m_lCurrentRow >= 0 && Go(m_lCurrentRow + 1); }
    void Value(int col, CQoString &value) override
    {
        value.Empty();
        // A column past the row's own values gives an empty value, so the row {"c"} reads as "c"
        // and "".
        if (m_lCurrentRow >= 0 && col >= 0 && col < static_cast<int>(m_rows[m_lCurrentRow].size()))
            value = m_rows[m_lCurrentRow][col].c_str();
    }

private:
    bool Go(long row)
    {
        // A move past the end returns false and keeps the current row.
        if (row >= static_cast<long>(m_rows.size()))
            return false;
        m_lCurrentRow = row;
        return true;
    }
    std::vector<Row> m_rows;
};

class Source : public CQoOutputSource
{
public:
    int GetNumColumns() override { return 2; }
    long GetNumRows() override { return 3; }
    // Each value names its row and column, so "r2c0" is the third row's first column.
    void GetValue(long row, int col, CQoString &value) override { value.Format("r%ldc%d", row, col); }
    void GetColumnName(int col, CQoString &name) override { name.Format("S%d", col); }
};

class OutDB : public CQoOutputFilterDB
{
public:
    bool Init() override { return true; }
    // Writes each value followed by ";" and then a newline. WriteToFile does the file's character
    // conversion and the byte count.
    bool WriteRow(CQoString * = nullptr) override
    {
        std::string line;
        for (CQoString const &v : m_values) {
            line += v.Str();
            line += ';';
        }
        line += "\n";
        WriteToFile(line.data(), line.size());
        return true;
    }
};

} // namespace

TEST(FilterBaseInput, CountsWalksNamesAndReportsWrongInputForADerivedFilter)
{
    ListFilter f({{"a", "b"}, {"", ""}, {"c"}}, 2);
    EXPECT_EQ(3, f.NumRows());
    ASSERT_TRUE(f.AbsoluteRow(2));
    // The third row has one value, and its second column comes back empty.
    EXPECT_EQ((Row{"c", ""}), CurrentRow(f));
    EXPECT_FALSE(f.AbsoluteRow(-1));

    CQoString name;
    f.ColName(1, name);
    // A column with no name set gets "Feld" and its number counted from 1. A name set for column
    // 5, beyond the count, is not kept.
    EXPECT_EQ("Feld 2", name);
    f.SetColName(5, "nichts");
    f.ColName(5, name);
    EXPECT_EQ("", name);

    // A wrong input is counted, and the hook asked where there is one.
    CQoString data("kaputt\nnaechster");
    int pos = 7;
    // With no repair handler the answer is repairNoHandler, yet the wrong input is still counted.
    EXPECT_EQ(CQoInterActive::repairNoHandler, f.ReportWrongInput(data, pos));
    EXPECT_EQ(1, f.WrongInputCount());
    RepairScript script({CQoInterActive::repairSkip}, {}, 3);
    // With the scripted handler in place, its answer is returned and pos becomes 3.
    EXPECT_EQ(CQoInterActive::repairSkip, f.ReportWrongInput(data, pos));
    EXPECT_EQ(3, pos);
}

TEST(FilterBaseOutput, ColumnsGrowKeepingTheirSettingsAndIndexesAreChecked)
{
    OutDB out;
    out.NumCols(2);
    out.SetType(0, OutDB::dbtypeInteger);
    out.SetLength(1, 12);
    try {
        // Index 2 is past the two columns and raises indexError.
        out.GetType(2);
        ADD_FAILURE() << "an index outside the columns must raise";
    } catch (CQoException const &e) {
        EXPECT_EQ(CQoException::indexError, e.Code());
    }
    EXPECT_THROW(out.GetLength(-1), CQoException);
    EXPECT_THROW(out.Value(2, "x"), CQoException);
    // The type and length set earlier must survive growing to three columns.
    out.NumCols(3);
    EXPECT_EQ(OutDB::dbtypeInteger, out.GetType(0));
    EXPECT_EQ(12, out.GetLength(1));
}

TEST(FilterBaseOutput, WritesThroughTheFileItUsesAndCountsBytes)
{
    TempFolder tmp;
    std::string path = tmp.Path("o.txt");
    OutDB out;
    out.NumCols(1);
    out.InitRow();
    // No file is in use yet, so WriteRow raises.
    EXPECT_THROW(out.WriteRow(), CQoException) << "no file in use";
    CQoFile file(path.c_str(), CQoFile::create | CQoFile::binary);
    out.FileCharSet(CQoFile::ascii);
    out.UseFile(&file, true);
    out.Value(0, "\xE4");
    out.WriteRow();
    out.Value(0, "z");
    out.WriteRow();
    // ascii converts the one-byte value to one byte, so two rows of 3 bytes each give 6.
    EXPECT_EQ(6, out.wroteBytes());
    out.ReleaseFile();
    // With true passed to UseFile, ReleaseFile leaves the file closed.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ("\x84;\nz;\n", ReadBytes(path));
}

TEST(FilterBaseSource, AnOutputSourceReadsAsAnInputFilter)
{
    Source source;
    CQoOutputSourceInputFilter f(&source);
    std::vector<Row> rows = AllRows(f);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((Row{"r2c0", "r2c1"}), rows[2]);
    EXPECT_FALSE(f.AbsoluteRow(3));

    // Without a source there are no columns and no rows.
    f.SetOutputSource(nullptr);
    EXPECT_EQ(0, f.NumCols());
    EXPECT_FALSE(f.FirstRow());
}
