#include "input/results_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "results_files_fixture.h"
#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "machine_file_system.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

using test::fixtureWord;
using test::fatalMessage;
using test::TemporaryDirectory;
using test::writeResultsFile;


// The words of the record of `node` at `step` (nodeCount 4), read as a byte range.
std::vector<float> readWords(ResultsFile& file, std::int64_t step, std::int32_t node, std::int32_t nodeCount,
                             std::size_t count) {
  std::vector<float> words(count);
  const auto record = static_cast<std::uint64_t>(step * nodeCount + node - 1);
  file.read(record * file.layout().recordLength(),
            std::span<char>(reinterpret_cast<char*>(words.data()), count * sizeof(float)));
  return words;
}

struct RecordCase {
  int wordsPerRecord;  // 8n for u01.unf, 4n for u2.unf
  std::int64_t step;
  std::int32_t node;
};

class ReadRecordTest : public ::testing::TestWithParam<RecordCase> {};

// nodeCount 4, steps 0..2: every record holds different words, so a wrong offset shows.
TEST_P(ReadRecordTest, ReadsTheWordsOfTheNodeAtTheStep) {
  const RecordCase c = GetParam();
  TemporaryDirectory directory;
  test::MachineFileSystem files;
  const std::string path = directory.file("results.unf");
  writeResultsFile(path, 4, 12, c.wordsPerRecord);
  ResultsFile file(files, path, ResultsLayout(4, 4 * static_cast<std::uint64_t>(c.wordsPerRecord)));

  const auto words = readWords(file, c.step, c.node, 4, static_cast<std::size_t>(c.wordsPerRecord));
  for (int w = 0; w < c.wordsPerRecord; ++w) {
    EXPECT_EQ(words[static_cast<std::size_t>(w)], fixtureWord(c.node, c.step, w)) << "word " << w;
  }
  EXPECT_EQ(file.recordCount(), 12u);
  EXPECT_EQ(file.lastStepOf(c.node), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReadRecordTest,
    ::testing::Values(RecordCase{24, 0, 1},   // u01.unf, n 3: record 1 at byte 0
                      RecordCase{24, 1, 2},   // record 6 at byte 480
                      RecordCase{24, 2, 4},   // the last record
                      RecordCase{12, 1, 2},   // u2.unf, n 3: record 6 at byte 240
                      RecordCase{16, 2, 3},   // u01.unf, n 2: 64-byte records
                      RecordCase{8, 1, 1}));  // u2.unf, n 2: 32-byte records

struct MissingRecordCase {
  const char* name;
  std::int64_t fileBytes;
  std::int64_t step;
  std::int32_t node;
  std::int64_t lastStep;  // of the node in the file
  const char* message;    // after "<path>: "
};

class MissingRecordTest : public ::testing::TestWithParam<MissingRecordCase> {};

// 96-byte records, nodeCount 4: the file's size tells the node's last step, and the record
// missing after it is a fatal error naming the file.
TEST_P(MissingRecordTest, IsKnownFromTheSizeAndAFatalErrorNamingTheFile) {
  const MissingRecordCase c = GetParam();
  TemporaryDirectory directory;
  test::MachineFileSystem files;
  const std::string path = directory.file("u01.unf");
  writeResultsFile(path, 4, (c.fileBytes + 95) / 96, 24);
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.fileBytes));
  const ResultsFile file(files, path, ResultsLayout(4, 96));
  EXPECT_EQ(file.lastStepOf(c.node), c.lastStep);
  EXPECT_EQ(fatalMessage([&] { file.failToRead(c.step, c.node); }), path + ": " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Records, MissingRecordTest,
    ::testing::Values(
        MissingRecordCase{"AfterTheLastStep", 12 * 96, 3, 1, 2,
                          "the record of node 1 at step 3 lies beyond the end of the file "
                          "(record 13, file holds 12 records)"},
        MissingRecordCase{"PartlyBeyondTheEnd", 13 * 96 - 4, 3, 1, 2,
                          "the record of node 1 at step 3 lies beyond the end of the file "
                          "(record 13, file holds 12 records)"},
        MissingRecordCase{"LastNodeOfAShortStep", 11 * 96, 2, 4, 1,
                          "the record of node 4 at step 2 lies beyond the end of the file "
                          "(record 12, file holds 11 records)"},
        MissingRecordCase{"EmptyFile", 0, 0, 1, -1,
                          "the record of node 1 at step 0 lies beyond the end of the file "
                          "(record 1, file holds 0 records)"},
        MissingRecordCase{"NodeZero", 12 * 96, 1, 0, -1,
                          "there is no record of node 0 at step 1 (nodes 1 to 4, steps from 0)"},
        MissingRecordCase{"NodeAboveNodeCount", 12 * 96, 0, 5, -1,
                          "there is no record of node 5 at step 0 (nodes 1 to 4, steps from 0)"},
        MissingRecordCase{"NegativeStep", 12 * 96, -1, 4, 2,
                          "there is no record of node 4 at step -1 (nodes 1 to 4, steps from 0)"},
        MissingRecordCase{"StepWhoseRecordNumberOverflows", 12 * 96, std::int64_t{1} << 62, 1, 2,
                          "the record of node 1 at step 4611686018427387904 lies beyond the end "
                          "of the file (file holds 12 records)"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

#ifndef _WIN32  // Windows makes a file sparse only when asked, and would fill 480 GB
// Record 5 000 000 007 lies beyond 2^32: in 32-bit arithmetic it would wrap round to another
// node's record (or below 1). A sparse file makes it addressable without using the disk.
TEST(ResultsFileTest, ReadsARecordNumberBeyond32Bits) {
  TemporaryDirectory directory;
  const std::string path = directory.file("u01.unf");
  constexpr std::int32_t nodeCount = 100000;
  constexpr std::int64_t step = 50000;
  constexpr std::int32_t node = 7;
  constexpr std::int64_t record = step * nodeCount + node;
  static_assert(record > (std::int64_t{1} << 32));

  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  const std::array<float, 6> written{1.5f, -2.25f, 3.0f, 4.0f, 5.5f, -6.0f};
  ASSERT_EQ(::pwrite(descriptor, written.data(), sizeof written, (record - 1) * 96),
            static_cast<ssize_t>(sizeof written));
  ASSERT_EQ(::ftruncate(descriptor, record * 96), 0);
  ::close(descriptor);

  test::MachineFileSystem files;
  ResultsFile file(files, path, ResultsLayout(nodeCount, 96));
  EXPECT_EQ(readWords(file, step, node, nodeCount, 6), std::vector<float>(written.begin(), written.end()));
  EXPECT_EQ(file.lastStepOf(node), step);
  EXPECT_EQ(file.lastStepOf(node + 1), step - 1);
  EXPECT_EQ(fatalMessage([&] { file.failToRead(step, node + 1); }),
            path +
                ": the record of node 8 at step 50000 lies beyond the end of the file "
                "(record 5000000008, file holds 5000000007 records)");
}
#endif

TEST(ResultsFileTest, AMissingFileIsAFatalErrorNamingIt) {
  TemporaryDirectory directory;
  test::MachineFileSystem files;
  const std::string path = directory.file("u01.unf");
  EXPECT_EQ(fatalMessage([&] { ResultsFile file(files, path, ResultsLayout(4, 96)); }),
            path + ": cannot open: No such file or directory");
  EXPECT_EQ(fatalMessage([&] { ResultsFile file(files, directory.path(), ResultsLayout(4, 96)); }),
            directory.path() + ": cannot open: not a regular file");
}

#ifndef _WIN32  // Windows keeps its pipes out of folders; its devices are refused in windows_file_system_test
// A FIFO would block a plain open or read for ever; it is refused at once.
TEST(ResultsFileTest, AFifoIsRefusedWithoutWaiting) {
  TemporaryDirectory directory;
  test::MachineFileSystem files;
  const std::string path = directory.file("u2.unf");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(fatalMessage([&] { ResultsFile file(files, path, ResultsLayout(4, 48)); }), path + ": cannot open: not a regular file");
}
#endif

// A file that shrinks after it was opened, or a disk that fails, ends the run with the reason.
TEST(ResultsFileTest, ABlockThatCannotBeReadIsAFatalErrorNamingTheFile) {
  MemoryFileSystem memory;
  memory.addFile("u01.unf", std::string(12 * 96, '\0'));
  FaultyFileSystem files(memory);
  files.fail(FileCall::Read, 1, EIO);
  files.fail(FileCall::Read, 2, kShortRead);
  ResultsFile file(files, "u01.unf", ResultsLayout(4, 96));
  std::vector<char> block(3 * 96);
  EXPECT_EQ(fatalMessage([&] { file.read(96, block); }), "u01.unf: cannot read: " + std::string(std::strerror(EIO)));
  EXPECT_EQ(fatalMessage([&] { file.read(96, block); }),
            "u01.unf: the file ends at byte 240 but held 1152 bytes when it was opened: it was changed during "
            "the run");
  file.read(96, block);
  memory.resizeFile("u01.unf", 2 * 96 + 8);
  EXPECT_EQ(fatalMessage([&] { file.read(96, block); }),
            "u01.unf: the file ends at byte 200 but held 1152 bytes when it was opened: it was changed during "
            "the run");
}

TEST(ResultsFilesTest, OpensU01FirstThenU2) {
  TemporaryDirectory directory;
  test::MachineFileSystem fileSystem;
  EXPECT_EQ(fatalMessage([&] { ResultsFiles files(fileSystem, directory.path(), 4, 3); }),
            directory.file("u01.unf") + ": cannot open: No such file or directory");
  writeResultsFile(directory.file("u01.unf"), 4, 12, 24);
  EXPECT_EQ(fatalMessage([&] { ResultsFiles files(fileSystem, directory.path(), 4, 3); }),
            directory.file("u2.unf") + ": cannot open: No such file or directory");
}

// n 2: 64-byte records in u01.unf, 32-byte records in u2.unf.
TEST(ResultsFilesTest, RecordLengthsFollowTheDegreesOfFreedom) {
  TemporaryDirectory directory;
  writeResultsFile(directory.file("u01.unf"), 4, 12, 16);
  writeResultsFile(directory.file("u2.unf"), 4, 12, 8, -1.0f);
  test::MachineFileSystem fileSystem;
  ResultsFiles files(fileSystem, directory.path() + "/", 4, 2);
  EXPECT_EQ(files.displacementsAndVelocities.path(), directory.file("u01.unf"));
  EXPECT_EQ(files.accelerations.path(), directory.file("u2.unf"));

  EXPECT_EQ(readWords(files.displacementsAndVelocities, 2, 3, 4, 4),
            (std::vector<float>{302.0f, 302.125f, 302.25f, 302.375f}));
  EXPECT_EQ(readWords(files.accelerations, 2, 3, 4, 2), (std::vector<float>{-302.0f, -302.125f}));
}

}  // namespace
}  // namespace qtv
