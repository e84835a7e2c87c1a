// The built qtv on hand-made and generated work directories, as a user or a script runs it.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "text/number_text.h"
#include "process.h"
#include "run_qtv.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::runProgram;
using test::runQtv;
using test::WorkDirectoryFixture;

// Joins console lines, each followed by "\n", as standard output prints them.
std::string lines(const std::vector<std::string>& texts) {
  std::string joined;
  for (const auto& text : texts) joined += text + "\n";
  return joined;
}

// Node 1 is restrained. The old 2x.dep is longer than the new one, so any tail left after
// rewriting would fail the exact comparison.
TEST(ExtractEndToEnd, WritesExactHistoryFilesAndConsoleLines) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 3, .dofPerNode = 2, .restrainedNodes = {1}});
  work.writeText("2x.dep", "an old and much longer file that must go away entirely\r\n");

  const auto result = runQtv({"extract", work.path(), "--nodes", "2", "--start", "0.25", "--end", "0.5",
                           "--quantities", "d,p,a", "--directions", "x"});

  // Three files of 4 lines make 12 lines. Each line is two 15-character fields plus CR LF, 32
  // bytes, so 12*32 = 384 bytes.
  EXPECT_EQ(result.status, 0) << result.standardError;
  // Standard error is no terminal here: no progress line, only the summary.
  EXPECT_TRUE(std::regex_match(result.standardError,
                               std::regex("qtv extract: 3 files written, 12 lines, 384 bytes, [0-9]+\\.[0-9]{2} s\n")))
      << result.standardError;
  const std::string folder = work.path() + "/";
  EXPECT_EQ(result.standardOutput,
            lines({" No. of Selected Nodes = 1", " Creating Files:", " Node 2:", " x: " + folder + "2x.dep",
                   "    " + folder + "2x.faz", " x: " + folder + "2x.acc", " * Working for node 2 ...",
                   " *QTV finished"}));
  // Steps 2 to 5; the first lies before the start time.
  EXPECT_EQ(work.readText("2x.dep"),
            "  0.2000000       2.515625    \r\n"
            "  0.3000000       2.765625    \r\n"
            "  0.4000000       3.015625    \r\n"
            "  0.5000000       3.265625    \r\n");
  // The phase-plane file pairs displacement with velocity and carries no time column.
  EXPECT_EQ(work.readText("2x.faz"),
            "   2.515625      -2.265625    \r\n"
            "   2.765625      -2.390625    \r\n"
            "   3.015625      -2.515625    \r\n"
            "   3.265625      -2.640625    \r\n");
  EXPECT_EQ(work.readText("2x.acc"),
            "  0.2000000       1.062500    \r\n"
            "  0.3000000       1.562500    \r\n"
            "  0.4000000       2.062500    \r\n"
            "  0.5000000       2.562500    \r\n");
}

// Every line of every file of a generated case against the words of the results files.
TEST(ExtractEndToEnd, GeneratedCaseMatchesItsResultsFiles) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "8", "--dof", "3", "--dt", "0.02", "--duration", "2",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  const auto result = runQtv({"extract", work.path(), "--nodes", "all", "--quantities", "d,v,a,p", "--directions",
                           "x,y,z", "--every", "3"});
  ASSERT_EQ(result.status, 0) << result.standardError;

  const std::string u01 = work.readText("u01.unf"), u2 = work.readText("u2.unf");
  const auto word = [](const std::string& file, std::int64_t record, int recordWords, int index) {
    float value;
    std::memcpy(&value, file.data() + (record * recordWords + index) * 4, 4);
    return value;
  };
  // formatHistoryField fills exactly 15 characters with no terminator, so the string is built from
  // that length.
  const auto field = [](float value) {
    char text[15];
    formatHistoryField(value, text);
    return std::string(text, 15);
  };
  int checkedFiles = 0;
  for (std::int32_t node = 1; node <= 8; ++node) {
    // A node with no x.dep was not offered, so it is skipped rather than checked.
    if (!work.exists(std::to_string(node) + "x.dep")) continue;  // a restrained base node
    for (int d = 0; d < 3; ++d) {
      const std::string stem = std::to_string(node) + "xyz"[d];
      std::string dep, vit, faz, acc;
      for (std::int64_t step = 0; static_cast<float>(step) * 0.02f <= 2.0f; step += 3) {
        // In this 3-DOF case, a u01 record of 24 words holds displacement at 0-2 and velocity at
        // 3-5. A u2 record of 12 words holds acceleration at 0-2. Records run step-major over 8
        // nodes.
        const std::int64_t record = step * 8 + node - 1;
        const std::string time = field(static_cast<float>(step) * 0.02f);
        const float u = word(u01, record, 24, d), v = word(u01, record, 24, 3 + d), a = word(u2, record, 12, d);
        dep += time + field(u) + "\r\n";
        vit += time + field(v) + "\r\n";
        faz += field(u) + field(v) + "\r\n";
        acc += time + field(a) + "\r\n";
      }
      EXPECT_EQ(work.readText(stem + ".dep"), dep) << stem;
      EXPECT_EQ(work.readText(stem + ".vit"), vit) << stem;
      EXPECT_EQ(work.readText(stem + ".faz"), faz) << stem;
      EXPECT_EQ(work.readText(stem + ".acc"), acc) << stem;
      ++checkedFiles;
    }
  }
  // Guards against a pass in which every node was skipped and nothing was compared.
  EXPECT_GT(checkedFiles, 0);
}

// A few nodes far apart in a larger model (u01.unf steps of 96,000 bytes), read by density, in
// spans and record by record: the same history and CSV files and the same peaks, byte for
// byte. Nodes 2-3 touch, 44 straddles a page boundary, 500 lies far from both, 999-1000 end
// each step and, at the last step, each file.
TEST(ExtractEndToEnd, EveryWayOfReadingGivesTheSameBytes) {
  WorkDirectoryFixture made;
  const auto generated =
      runProgram({QTV_MAKECASE, "--nodes", "1000", "--dof", "3", "--duration", "0.3", "--out", made.path()});
  ASSERT_EQ(generated.status, 0) << generated.standardError;
  // The nodes are given out of order on purpose, to check reading placement rather than sorting.
  const std::vector<std::string> choice{"--nodes", "1000,2,44,500,3,999", "-q", "d,v,a", "-d", "x,y,z"};
  // Of each reading: the peaks and every file written, by name.
  std::map<std::string, std::map<std::string, std::string>> outputs;
  // The empty QTV_READING run is the baseline that the dense and sparse runs must match.
  for (const char* reading : {"", "dense", "sparse"}) {
    SCOPED_TRACE(reading);
    const std::vector<std::string> environment{std::string("QTV_READING=") + reading};
    WorkDirectoryFixture work;
    // Each reading works on a fresh copy, so no earlier run's outputs are counted or overwritten.
    for (const char* name : {"comdin.dat", "u01.unf", "u2.unf"}) work.writeText(name, made.readText(name));
    std::filesystem::create_directory(work.file("csv"));
    std::vector<std::string> extract{QTV_PROGRAM, "extract", work.path(), "--quiet"};
    extract.insert(extract.end(), choice.begin(), choice.end());
    ASSERT_EQ(runProgram(extract, "", environment).status, 0);
    // The second run appends the CSV options to the same selection and writes into the csv
    // subfolder.
    extract.insert(extract.end(), {"--format", "csv", "--out", work.file("csv")});
    ASSERT_EQ(runProgram(extract, "", environment).status, 0);
    std::vector<std::string> peaks{QTV_PROGRAM, "peaks", work.path()};
    peaks.insert(peaks.end(), choice.begin(), choice.end());
    const auto found = runProgram(peaks, "", environment);
    ASSERT_EQ(found.status, 0) << found.standardError;
    std::map<std::string, std::string>& written = outputs[reading];
    written["peaks"] = found.standardOutput;
    // Walks recursively so the csv subfolder's files are included. Each file is keyed by its
    // relative path, and the results files are excluded.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.path())) {
      if (!entry.is_regular_file() || entry.path().extension() == ".unf") continue;
      const std::string name = std::filesystem::relative(entry.path(), work.path()).string();
      written[name] = work.readText(name);
    }
  }
  // 6 nodes x 3 directions x 3 quantities, a CSV file each, the description and the peaks.
  ASSERT_EQ(outputs[""].size(), 6u * 3 * 3 + 6 + 2);
  for (const char* reading : {"dense", "sparse"}) {
    // operator[] yields an empty string for a file another reading did not write, so a missing
    // file fails the comparison.
    for (const auto& [name, bytes] : outputs[""]) EXPECT_TRUE(outputs[reading][name] == bytes) << reading << " " << name;
  }
}

// Every spoiled case must fail with status 1, name the file, leave both old histories untouched
// and leave no .tmp file behind.
TEST(ExtractEndToEnd, FileErrorsNameTheFileAndKeepOldHistories) {
  const struct {
    const char* what;
    std::function<void(WorkDirectoryFixture&)> spoil;
    std::string message;  // after the folder
  } cases[] = {
      {"short results file", [](WorkDirectoryFixture& w) { w.truncate("u01.unf", 16 * 96 + 95); },
       "u01.unf: the record of node 2 at step 5 lies beyond the end of the file (record 17, file holds 16 records)"},
      {"missing u2.unf", [](WorkDirectoryFixture& w) { std::filesystem::remove(w.file("u2.unf")); },
       "u2.unf: cannot open: No such file or directory"},
      {"malformed description", [](WorkDirectoryFixture& w) { w.writeText("comdin.dat", "3 0 0 0 1.5 0 0 0\n"); },
       "comdin.dat:1: expected an integer, found '1.5'"},
  };
  for (const auto& c : cases) {
    WorkDirectoryFixture work;
    work.writeCase(CaseShape{});
    work.writeText("2z.dep", "old 2\r\n");
    work.writeText("3z.dep", "old 3\r\n");
    c.spoil(work);
    const auto result = runQtv({"extract", work.path(), "--nodes", "2,3"});
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.standardError, "qtv: " + work.path() + "/" + c.message + "\n") << c.what;
    EXPECT_EQ(work.readText("2z.dep"), "old 2\r\n") << c.what;
    EXPECT_EQ(work.readText("3z.dep"), "old 3\r\n") << c.what;
    for (const auto& name : work.entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

// A small file system of its own, for a work directory that is full.
class SmallFileSystem {
 public:
  // Mounting a tmpfs needs privileges. A failure only leaves mounted_ false, so the test can skip.
  explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  // Unmounting first discards the tmpfs contents, leaving the mount point empty for remove.
  // `small` is declared after `outer`, so this runs before the outer fixture is deleted.
  ~SmallFileSystem() {
    if (mounted_) umount(folder_.c_str());
    std::filesystem::remove(folder_);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Every other failure of a history file is shown on a file system in memory; this one on a
// real disk that is full.
TEST(ExtractEndToEnd, AFullDiskKeepsOldHistories) {
  WorkDirectoryFixture outer;
  const std::string folder = outer.file("small");
  SmallFileSystem small(folder);
  if (!small.mounted()) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  // 400 steps of 2 nodes; the output of one node (3 files of 400 lines) does not fit.
  CaseShape shape{.nodeCount = 2, .dofPerNode = 1, .DT = "0.01", .TT = "3.99", .stepCount = 400, .storedSteps = 400};
  const std::string description = test::comdinText(shape);
  {
    WorkDirectoryFixture source;
    source.writeCase(shape);
    for (const auto* name : {"comdin.dat", "u01.unf", "u2.unf"}) {
      std::filesystem::copy_file(source.file(name), folder + "/" + name);
    }
  }
  std::ofstream(folder + "/1x.dep", std::ios::binary) << "old 1\r\n";
  std::ofstream(folder + "/1x.vit", std::ios::binary) << "old 1 v\r\n";
  {
    // Fill what is left but a few kilobytes.
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const auto space = std::filesystem::space(folder);
    // Guards the unsigned subtraction when less than 20000 bytes remain.
    filler << std::string(space.available > 20000 ? space.available - 20000 : 0, 'x');
  }

  const auto result = runQtv({"extract", folder, "--nodes", "1", "--quantities", "d,v,a", "--directions", "x"});

  EXPECT_EQ(result.status, 1) << result.standardError;
  const std::string reason = "cannot write: No space left on device";
  EXPECT_NE(result.standardError.find(folder + "/1x."), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find(reason), std::string::npos) << result.standardError;
  // The failure is reported once, as a single line.
  EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
  // getline stops at "\n", so the expected lines keep their "\r".
  std::ifstream dep(folder + "/1x.dep"), vit(folder + "/1x.vit");
  std::string depLine, vitLine;
  std::getline(dep, depLine);
  std::getline(vit, vitLine);
  EXPECT_EQ(depLine, "old 1\r");
  EXPECT_EQ(vitLine, "old 1 v\r");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Neither a partial history nor a temporary file remains after the failure.
  EXPECT_EQ(names, (std::vector<std::string>{"1x.dep", "1x.vit", "comdin.dat", "filler", "u01.unf", "u2.unf"}));
}

// Each refusal must end with status 2 and print nothing on standard output.
TEST(ExtractEndToEnd, UsageErrorsAndRefusedChoicesEndWithStatusTwo) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  const struct {
    std::vector<std::string> arguments;
    std::string errorStart;
  } cases[] = {
      {{"extract", work.path()}, "qtv: --nodes is required\n"},
      {{"extract", work.path(), "--nodes", "9"}, "qtv: --nodes: '9': the last node is 3\n"},
      {{"extract", work.path(), "--nodes", "1", "--every", "-1"}, "qtv: --every: Step Frequency must be a positive integer!\n"},
      {{"extract", work.path(), "--nodes", "1", "--start", "7"}, "qtv: --start: tStart must be less than TT (End Time)!\n"},
      {{"extract", work.path(), "--nodes", "1", "--bogus"}, "qtv: The following argument was not expected: --bogus\n"},
  };
  for (const auto& c : cases) {
    const auto result = runQtv(c.arguments);
    EXPECT_EQ(result.status, 2) << c.errorStart;
    EXPECT_NE(result.standardError.find(c.errorStart), std::string::npos) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
  }
  // No refused run creates any file.
  EXPECT_EQ(work.entries(), (std::vector<std::string>{"comdin.dat", "u01.unf", "u2.unf"}));
}

TEST(InfoEndToEnd, SummaryAndJsonOfAGeneratedCase) {
  WorkDirectoryFixture work;
  ASSERT_EQ(runProgram({QTV_MAKECASE, "--nodes", "6", "--dof", "2", "--dt", "0.005", "--duration", "1", "--language",
                        "R", "--out", work.path()})
                .status,
            0);
  const auto plain = runQtv({"info", work.path()});
  EXPECT_EQ(plain.status, 0) << plain.standardError;
  EXPECT_NE(plain.standardOutput.find("Romanian"), std::string::npos) << plain.standardOutput;

  const auto json = runQtv({"info", work.path(), "--json"});
  ASSERT_EQ(json.status, 0) << json.standardError;
  const auto record = nlohmann::json::parse(json.standardOutput);
  EXPECT_EQ(record["nodeCount"], 6);
  EXPECT_EQ(record["dofPerNode"], 2);
  EXPECT_EQ(record["DT"].get<float>(), 0.005f);
  // A 1 s duration at 0.005 s gives 200 intervals, so 201 steps.
  EXPECT_EQ(record["stepCount"], 201);
  // The base node 1 is restrained; the rows of the codes are those the description's lines hold.
  EXPECT_EQ(record["restraintCode"], nlohmann::json::parse(R"({"1": [1, 1]})"));
  EXPECT_EQ(record["restrained"], nlohmann::json::parse("[[1, 1]]"));
  // Only nodes 2 to 6 can be extracted, since node 1 is restrained.
  EXPECT_EQ(record["offered"], nlohmann::json::parse("[[2, 6]]"));
  EXPECT_EQ(record["steps"], 201);
  EXPECT_EQ(record["duration"].get<double>(), 1.0);
  EXPECT_EQ(record["languageText"].get<std::string>().substr(0, 1), "R");

  // A missing work directory is reported through the path of its description file, with status 1.
  const auto missing = runQtv({"info", work.file("nowhere")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.standardError, "qtv: " + work.file("nowhere") + "/comdin.dat: cannot open: No such file or directory\n");
}

}  // namespace
}  // namespace qtv
