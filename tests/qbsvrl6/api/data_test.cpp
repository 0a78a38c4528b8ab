// Where data comes from: addresses of programs and of templates, inherited connections, and what the log says
// where there is nothing.
#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/qbsvr_more.h"
#include "tests/qbsvrl6/api/api_fixture.h"

namespace api_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kColumns =
    R"(<Columns><Column name="n" width="50mm"><Content text="[n]"/></Column></Columns>)";

// The template is in "tpl/" below the working directory.
class DataTest : public ApiTest {
protected:
    DataTest() { fs::create_directory("tpl"); }

    // A report with one grid; DATA and RECORDSET are attributes.
    void writeTemplate(const std::string& data, const std::string& recordset,
                       const std::string& header = "") {
        write("tpl/t.qbf", "<Report version=\"1\"><Data " + data + "/>" + header +
                               "<Grid titleHeight=\"0mm\"><Recordset " + recordset + "/>" + kColumns +
                               "</Grid></Report>");
    }

    // The rows as CSV, with ";" for the line ends.
    static std::string rows(tagQBReport* report) {
        std::string text = exported(report, QBExportType_CSV);
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, ";");
        return text;
    }
};

TEST_F(DataTest, ProgramsNameFilesFromTheWorkingDirectoryAndTemplatesFromTheirs) {
    write("data.txt", R"([{"n":"program"}])");
    write("tpl/data.txt", R"([{"n":"template"}])");
    write("only.txt", R"([{"n":"program"}])");
    writeTemplate(R"(connection="xml" query="data.txt")", "");
    const OwnReport report;
    ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1);
    EXPECT_EQ(rows(report), "template;");
    QBReportSetQuerySQL(report, u"data.txt");
    EXPECT_EQ(rows(report), "program;");
    QBReportSetQuerySQL(report, u"tpl/data.txt");
    EXPECT_EQ(rows(report), "template;");
    EXPECT_EQ(QBReportLoadDataFromURL(report, u"data.txt"), 1);
    EXPECT_EQ(rows(report), "program;");
    EXPECT_NE(narrow(QBReportExtractXMLFromURL(report, u"data.txt")).find("program"), std::string::npos);

    writeTemplate(R"(connection="xml" query="only.txt")", "");
    ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1);
    takeLog();
    EXPECT_EQ(rows(report), "(null)");
    const std::string log = takeLog();
    EXPECT_NE(log.find("tpl/t.qbf:1:44: the query \"tpl/only.txt\": tpl/only.txt: No such file"),
              std::string::npos)
        << log;
}

// A file outside of the template's folder and the set-up folder, by its path and through a link.
TEST_F(DataTest, TemplatesAndDataReachWhatIsAllowed) {
    const ScratchDirectory elsewhere;
    const std::string outside = elsewhere.path.string();
    WriteFile(outside + "/data.txt", R"([{"n":"outside"}])");
    fs::create_symlink(outside + "/data.txt", "tpl/link.txt");
    const OwnReport report;
    const auto rowsWith = [&](const std::string& settings, const std::string& query) {
        write("qbsvrl6.conf", settings);
        QBInitConfig(path("").c_str());
        writeTemplate("connection=\"xml\" query=\"" + query + "\"", "");
        QBReportLoadFromFile(report, u"tpl/t.qbf");
        takeLog();
        return rows(report);
    };
    constexpr const char* kRefused =
        "outside the template's folder and the set-up folder; allow it with reach.folders";
    for (const std::string& query :
         {outside + "/data.txt", "file://" + outside + "/data.txt", std::string("link.txt")}) {
        EXPECT_EQ(rowsWith("", query), "(null)") << query;
        const std::string log = takeLog();
        EXPECT_NE(log.find("error"), std::string::npos) << log;
        EXPECT_NE(log.find("tpl/t.qbf:1:44: the query"), std::string::npos) << log;
        EXPECT_NE(log.find(kRefused), std::string::npos) << log;
        EXPECT_EQ(rowsWith("reach.folders = /absent:" + outside, query), "outside;") << query;
    }
    EXPECT_EQ(rowsWith("reach.folders = somewhere", "link.txt"), "(null)");
    EXPECT_NE(takeLog().find("qbsvrl6.conf:1: \"somewhere\" is not an absolute path"), std::string::npos);

    EXPECT_EQ(rowsWith("", "link.txt"), "(null)");
    const std::string folders = outside;
    const QBXReach reach = {sizeof reach, folders.c_str(), nullptr};
    EXPECT_EQ(QBXReportSetReach(report, &reach), 1);
    EXPECT_EQ(rows(report), "outside;");
    EXPECT_EQ(QBXReportSetReach(report, nullptr), 1);
    EXPECT_EQ(rows(report), "(null)");
    EXPECT_EQ(QBXSetReach(&reach), 1);
    EXPECT_EQ(rows(report), "outside;");
    QBXMessage reason = {};
    reason.size = sizeof reason;
    EXPECT_EQ(QBXGetLastError(&reason), 0);
    const QBXReach wrong = {sizeof wrong, nullptr, "10.0.0.0/33"};
    EXPECT_EQ(QBXSetReach(&wrong), 0);
    ASSERT_EQ(QBXGetLastError(&reason), 1);
    EXPECT_NE(std::string(reason.text).find("\"10.0.0.0/33\" is not a host"), std::string::npos)
        << reason.text;
    EXPECT_EQ(rows(report), "outside;") << "it changes nothing";
    EXPECT_EQ(QBXSetReach(nullptr), 1);
    EXPECT_EQ(rows(report), "(null)");
    QBReportSetQuerySQL(report, wide(outside + "/data.txt").c_str());
    EXPECT_EQ(rows(report), "outside;") << "the program";

    write("tpl/t.qbf", R"(<Report version="1"><Grid titleHeight="0mm"><Columns><Column name="n" width="50mm">
<Content><Picture source="[n]"/></Content></Column></Columns></Grid></Report>)");
    write("names.txt", R"([{"n":"absent.png"},{"n":"/dev/zero"},{"n":"http://[::1]/a.png"}])");
    QBReportLoadFromFile(report, u"tpl/t.qbf");
    QBReportLoadDataFromURL(report, u"names.txt");
    takeLog();
    EXPECT_NE(exported(report, QBExportType_PDF), "(null)");
    const std::string log = takeLog();
    EXPECT_NE(log.find("tpl/t.qbf:2:10: picture \"absent.png\" in row 1 is left out: "), std::string::npos)
        << log;
    EXPECT_NE(log.find("\"/dev/zero\" in row 2 is left out: /dev/zero: outside the"), std::string::npos)
        << log;
    EXPECT_NE(log.find("in row 3 is left out: http://[::1]/a.png: not a public address: "), std::string::npos)
        << log;
}

TEST_F(DataTest, CsvIsDefusedWhereAskedFor) {
    write("tpl/a.txt", R"([{"n":"=1+1"},{"n":"-1"}])");
    const OwnReport report;
    const auto loadWith = [&](const std::string& settings, const std::string& attribute) {
        write("qbsvrl6.conf", settings);
        QBInitConfig(path("").c_str());
        writeTemplate(R"(connection="xml" query="a.txt")", "");
        std::string text = read("tpl/t.qbf");
        write("tpl/t.qbf", text.insert(text.find('>'), attribute));
        EXPECT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1);
    };
    loadWith("", "");
    EXPECT_EQ(rows(report), "=1+1;-1;");
    loadWith("", " defuseFormulas=\"true\"");
    EXPECT_EQ(rows(report), "'=1+1;-1;");
    loadWith("csv.defuse = yes", "");
    EXPECT_EQ(rows(report), "'=1+1;-1;");
    tagQBExportOption* const option = QBReportPrepareExport(report, QBExportType_CSV);
    EXPECT_EQ(QBXExportOptionSet(option, "csv.defuse", "no"), 1);
    EXPECT_NE(bytesOf(QBReportExportToBinaryObject(report)).find("\xBF=1+1"), std::string::npos);
    EXPECT_EQ(QBXExportOptionSet(option, "csv.defuse", "maybe"), 0);
    EXPECT_EQ(QBXExportOptionSet(option, "csv.colour", "no"), 0);
    EXPECT_EQ(QBXExportOptionSet(nullptr, "csv.defuse", "no"), 0);
}

TEST_F(DataTest, RowsOfEmptyFieldsCount) {
    write("data.txt", R"([{"n":"a"},{"n":null},{"n":"b"}])");
    writeTemplate(R"(connection="xml" query="data.txt")", "");
    const OwnReport report;
    ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1);
    QBReportLoadDataFromURL(report, u"data.txt");
    EXPECT_EQ(rows(report), "a;;b;");
    EXPECT_EQ(exported(report, QBExportType_TXT), "a\n\nb\n");
}

// Rows within the outer row, group and report, their totals, and the fields around them.
TEST_F(DataTest, RowsWithinRowsNeedNoFilter) {
    write("tpl/n.json", R"({"C": [
        {"N": "x", "O": [{"I": 1, "L": [{"A": 1}, {"A": 2}]}, {"I": 2, "L": [{"A": 3}]}]}, {"N": "y", "O": []},
        {"N": "big", "O": [{"I": 3, "L": [{"A": 10}]}]}, {"N": "z", "O": [{"I": 4}, {"I": 5, "L": [{"A": 4}]}]}]})");
    const auto subReport = [](const std::string& box, const std::string& table, const std::string& filter,
                              const std::string& text) {
        return "<SubReport" + box + R"(><Report><Data table=")" + table +
               R"("/><ReportHeader height="4mm"><Text width="30mm" height="4mm" text="of [C.N]: [Count(*)]"/>
               </ReportHeader><Grid titleHeight="0mm")" +
               filter + R"(><Columns><Column name="c" width="80mm"><Content text=")" + text +
               R"("/></Column></Columns></Grid></Report></SubReport>)";
    };
    const std::string orders = subReport(R"( width="80mm" height="5mm")", "C.O", "", "[N] [I] [Sum(L.A)]");
    write("tpl/n.qbf", R"x(<Report version="1"><Data connection="xml" query="n.json" table="C"/>
        <Grid titleHeight="0mm" filter="Sum(O.L.A) &lt; 9"><Groups><Group name="g" by="Count(O)"><Footer height="5mm">)x" +
                           orders + R"x(</Footer></Group></Groups><Columns>
        <Column name="a" width="40mm"><Content text="[N] [Sum(O.L.A)] [Count(O)] [Sum(O.L.A, Report)]"/></Column>
        <Column name="b" width="80mm"><Content>)x" +
                           subReport("", "C.O.L", R"( filter="A &lt;&gt; 2")", "[RowNumber] [O.I][N] [A]") +
                           R"x(</Content></Column></Columns></Grid><ReportFooter height="5mm">)x" + orders +
                           "</ReportFooter></Report>");
    const OwnReport report;
    ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/n.qbf"), 1) << takeLog();
    EXPECT_EQ(rows(report),
              "x 6 2 10,of x: 2;,1 1x 1;,2 2x 3;of x: 2,;x 1 3,;x 2 3,;y 0 0 10,of y: 0;of y: 0,;"
              "z 4 2 10,of z: 1;,1 5z 4;of z: 2,;z 4 0,;z 5 4,;of x: 4,;x 1 3,;x 2 3,;z 4 0,;z 5 4,;");
}

TEST_F(DataTest, SavedCopiesNameTheFilesOfTheirOriginal) {
    write("data.txt", R"([{"n":"program"}])");
    write("tpl/data.txt", R"([{"n":"template"}])");
    writeTemplate(R"(connection="xml" query="data.txt")", "");
    const OwnReport report;
    const OwnReport copy;
    for (const char* expected : {"template;", "program;"}) {
        QBReportLoadFromFile(report, u"tpl/t.qbf");
        if (std::string(expected) == "program;") QBReportSetQuerySQL(report, u"data.txt");
        ASSERT_EQ(QBReportSaveToFile(report, u"some/where/copy.qbf"), 1);
        fs::current_path("tpl");
        EXPECT_EQ(QBReportLoadFromFile(copy, u"../some/where/copy.qbf"), 1);
        EXPECT_EQ(rows(copy), expected);
        fs::current_path(directory_);
    }
    takeLog();
    QBReportSetQuerySQL(report, u"a\x1.txt");
    ASSERT_EQ(QBReportSaveToFile(report, u"c.qbf"), 1);
    const std::string log = takeLog();
    EXPECT_NE(
        log.find("c.qbf: \"query\" of Data has characters that XML can't hold; they are saved as U+FFFD"),
        std::string::npos)
        << log;
}

TEST_F(DataTest, QueriesInheritTheirConnection) {
    write("tpl/a.txt", R"([{"n":"a"}])");
    write("tpl/b.txt", R"([{"n":"b"}])");
    const std::string inner =
        std::string(
            R"(<ReportHeader height="5mm"><SubReport width="90mm" height="5mm"><Report><Data query="b.txt"/>)") +
        "<Grid titleHeight=\"0mm\">" + kColumns + "</Grid></Report></SubReport></ReportHeader>";
    const struct {
        const char* data;
        const char* recordset;
        std::string header;
        const char* expected;
        const char* error;
    } cases[] = {
        {R"(connection="xml")", R"(query="b.txt")", "", "b;", ""},
        {R"(connection="xml" query="a.txt")", R"(query="b.txt")", "", "b;", ""},
        {R"(connection="xml" query="a.txt")", "", "", "a;", ""},
        {R"(connection="xml" query="a.txt")", "", inner, "b;a;", ""},
        {"", R"(connection="xml" query="b.txt")", "", "b;", ""},
        {"", R"(query="b.txt")", "", "", "the query \"tpl/b.txt\" is not read"},
        {R"(query="a.txt")", "", "", "", "the query \"tpl/a.txt\" is not read"},
        {"", "", inner, "", "the query \"tpl/b.txt\" is not read"},
        {R"(connection="sql" query="a.txt")", "", "", "(null)", "the connection \"sql\""},
        {R"(connection="xml")", R"(query="http://u:secret@127.0.0.1:1/x")", "", "(null)",
         "the query \"http://127.0.0.1:1/x\": "},
    };
    const OwnReport report;
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.data) + " / " + test.recordset + " / " + test.header);
        writeTemplate(test.data, test.recordset, test.header);
        ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1) << takeLog();
        takeLog();
        EXPECT_EQ(rows(report), test.expected);
        const std::string log = takeLog();
        EXPECT_NE(log.find(test.error), std::string::npos) << log;
        EXPECT_EQ(log.empty(), *test.error == '\0') << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    }
    // The connection of a program takes part, and data that it loads needs none.
    writeTemplate("", R"(query="b.txt")");
    QBReportLoadFromFile(report, u"tpl/t.qbf");
    QBReportSetConnectionString(report, u"xml");
    EXPECT_EQ(rows(report), "b;");
    QBReportSetConnectionString(report, u"");
    QBReportLoadDataFromURL(report, u"tpl/a.txt");
    EXPECT_EQ(rows(report), "a;");
}

TEST_F(DataTest, TheLogSaysWhyThereAreNoRows) {
    write("tpl/a.txt", R"({"Orders":[{"n":"a","Notes":[]}],"Lines":[]})");
    write("tpl/list.txt", R"([{"n":"a"}])");
    const auto chart = [](const std::string& table) {
        return R"(<ReportHeader height="9mm"><Chart width="9mm" height="9mm" table=")" + table +
               R"("><Series value="n"/></Chart></ReportHeader>)";
    };
    const struct {
        const char* data;
        const char* recordset;
        std::string header;
        const char* log;
    } cases[] = {
        {R"(connection="xml" query="a.txt" table="Ordres")", "", "",
         " error T tpl/t.qbf:1:58: tpl/a.txt has no table \"Ordres\" for the report; did you mean "
         "\"Orders\"? "
         "There are: Orders, Lines"},
        {R"(connection="xml" query="a.txt")", R"(table="x")", "",
         " error T tpl/t.qbf:1:94: tpl/a.txt has no table \"x\" for the grid; there are: Orders, Lines"},
        {R"(connection="xml" query="a.txt" table="Orders")", "", chart("Line"),
         " error T tpl/t.qbf:1:133: tpl/a.txt has no table \"Line\" for a chart; did you mean \"Lines\"? "
         "There "
         "are: Orders, Lines"},
        {R"(connection="xml" query="list.txt" table="x")", "", "",
         " error T tpl/t.qbf:1:61: tpl/list.txt has no table \"x\" for the report; its one table has no "
         "name"},
        {"", "", "",
         " warning T tpl/t.qbf: the grid has no rows: no data is loaded (QBReportLoadDataFromURL; does the "
         "data "
         "file exist?), and neither the template nor the program sets a query"},
        {R"(connection="xml" query="a.txt" table="Lines")", "", "",
         " warning T tpl/t.qbf: the grid has no rows: the table \"Lines\" is empty"},
        {R"(connection="xml" query="a.txt" table="Orders")", "", "", ""},
        {R"(connection="xml" query="a.txt" table="Orders")", "", chart("Orders.Notes"), ""},
        {R"(connection="xml" query="a.txt" table="Orders")", "", chart("Lines.Parts"), ""},
        {R"(connection="xml" query="list.txt")", "", chart("n.x"),
         " error T tpl/t.qbf:1:121: tpl/list.txt has no table \"n.x\" for a chart; its one table has no "
         "name"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.data) + " / " + test.recordset + " / " + test.header);
        writeTemplate(test.data, test.recordset, test.header);
        const OwnReport report;
        ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1) << takeLog();
        takeLog();
        EXPECT_NE(rows(report), "(null)");
        std::string log = takeLog();
        log.erase(std::min(log.find("\n"), log.size()));  // what comes of it is of no interest
        if (!log.empty()) {                               // without the time and the thread's number
            log.erase(0, std::string("2026-01-01 00:00:00.000").size());
            const std::size_t thread = log.find(' ', 1) + 1;
            log.replace(thread, log.find(' ', thread) - thread, "T");
        }
        EXPECT_EQ(log, test.log);
    }
    const OwnReport nothing;
    exported(nothing, QBExportType_PDF);
    EXPECT_NE(takeLog().find("the report is empty: no template is loaded"), std::string::npos);
    write("bad.qbf", "<Report version=\"1\">\n<Pages/>\n<Page columns=\"0\"/></Report>");
    EXPECT_EQ(QBReportLoadFromFile(nothing, u"bad.qbf"), 0);
    const std::string errors = takeLog();
    EXPECT_NE(errors.find("QBReportLoadFromFile: bad.qbf:2:1: unknown element <Pages>"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("QBReportLoadFromFile: bad.qbf:3:7: columns=\"0\""), std::string::npos) << errors;
    exported(nothing, QBExportType_PDF);
    EXPECT_NE(takeLog().find("the document is empty: its template \"bad.qbf\" could not be loaded"),
              std::string::npos);
}

// A line of the log without the time, the level, the thread's number and the template's folder.
std::string messagesOf(const std::string& log) {
    std::string messages;
    for (std::size_t at = 0; (at = log.find("tpl/", at)) != std::string::npos;) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        messages += log.substr(at + 4, end - at - 4) + '\n';
        at = end;
    }
    return messages;
}

TEST_F(DataTest, UnknownFieldsAndBadBarcodesNameTheirPlaceOnce) {
    write("tpl/a.txt", R"({"Orders":[{"Id":1,"Amount":2},{"Id":3,"Amount":4}],"Lines":[{"Price":5}]})");
    const struct {
        const char* body;
        const char* messages;
    } cases[] = {
        {"<ReportHeader><Text text='Sum: [Amout:0.00]' width='9mm'/>\n<Text text='[Id]' visibleWhen='Idd "
         "&gt; "
         "1'/></ReportHeader>",
         "t.qbf:2:21: unknown field \"Amout\" in [Amout:0.00] is read as empty; did you mean \"Amount\"? "
         "There are: Id, Amount, Double, City\n"
         "t.qbf:3:19: unknown field \"Idd\" in \"Idd > 1\" is read as empty; did you mean \"Id\"? "
         "There are: Id, Amount, Double, City\n"},
        {"<Grid><Columns><Column name='a' width='9mm'><Content text='[x]'/></Column>\n"
         "<Column name='b' width='9mm'><Content text='[x]'/></Column></Columns></Grid>",
         "t.qbf:2:54: unknown field \"x\" in [x] is read as empty; there are: Id, Amount, Double, City\n"
         "t.qbf:3:39: unknown field \"x\" in [x] is read as empty; there are: Id, Amount, Double, City\n"},
        // the same text over two tables
        {"<ReportHeader><Text text='[Price]' width='9mm'/>\n<Chart width='50mm' height='50mm' table='Lines' "
         "category='[Price]'><Series value='Price'/></Chart></ReportHeader>",
         "t.qbf:2:21: unknown field \"Price\" in [Price] is read as empty; there are: Id, Amount, Double, "
         "City\n"},
        {"<ReportHeader><SubReport><Parameter name='p' expression='1'/><Report>\n"
         "<ReportHeader><Text text='[q]'/></ReportHeader></Report></SubReport></ReportHeader>",
         "t.qbf:3:21: unknown field \"q\" in [q] is read as empty; there are: Id, Amount, p\n"},
        {"<ReportHeader><Text text='A[Id]' width='9mm'/>\n<Barcode name='Label' type='2' text='A[Id]' "
         "width='30mm' height='9mm'/></ReportHeader>",
         "t.qbf:3:32: the barcode \"Label\" is left out: barcode of type 2 for \"A1\": digits only\n"},
        {"<ReportHeader><Chart title='Shares' kind='pie' width='50mm' height='50mm'><Category "
         "name='a'/><Category "
         "name='b'/><Category name='c'/><Series values='3 -1 0'/></Chart>"
         "<Chart title='Risks' kind='bubble' width='50mm' height='50mm'><Series label='a'><Point x='1' y='1' "
         "size='-1'/><Point x='2' y='-1' size='2'/></Series></Chart></ReportHeader>",
         "t.qbf: chart \"Shares\": 1 value below zero is not drawn; a bar chart shows it\n"
         "t.qbf: chart \"Risks\": 1 size below zero has no bubble\n"},
    };
    for (const auto& test : cases) {
        write("tpl/t.qbf",
              std::string("<Report version='1'><Fields><Field name='Double' expression='2 * Amount'/>"
                          "</Fields><Parameters><Parameter name='City'/></Parameters>"
                          "<Data connection='xml' query='a.txt'/>\n") +
                  test.body + "</Report>");
        const OwnReport report;
        ASSERT_EQ(QBReportLoadFromFile(report, u"tpl/t.qbf"), 1) << takeLog();
        exported(report, QBExportType_PDF);
        EXPECT_EQ(messagesOf(takeLog()), test.messages);
    }
}

}  // namespace
}  // namespace api_test
