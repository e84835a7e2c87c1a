/*
 * Checks what writeSampleCase writes. File sizes must follow the record layout for several node,
 * dof and duration mixes. Chosen records must match an independent ShearColumn run word for word.
 * Padding and base-node words must be zero, and a folder that cannot be made must be named in the
 * error. wordOf decodes the files byte by byte instead of using the writer's helpers, so a layout
 * mistake on both sides cannot cancel out.
 */
#include "sample_case.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <vector>

#include "comdin_text.h"
#include "ground_motion.h"
#include "platform/program_end.h"
#include "scratch_files.h"
#include "shear_column.h"

namespace qtv {
namespace {

using test::contentOf;
using test::freshFolder;

namespace fs = std::filesystem;

// Word `word` (1-based) of the record of `node` at `step`, decoded here byte by byte.
float wordOf(const std::string& file, std::uint64_t recordLength, std::int64_t step,
             std::int32_t node, std::int32_t nodeCount, int word) {
  // Nodes are 1-based, so the record index is s·nodeCount + node and its offset is (record −
  // 1)·length. For example, step 2, node 3 of 7 with n = 3 gives record 17 and offset 16·96 +
  // 4·(word − 1).
  const std::uint64_t record =
      static_cast<std::uint64_t>(step) * static_cast<std::uint64_t>(nodeCount) + static_cast<std::uint64_t>(node);
  const std::uint64_t offset =
      (record - 1) * recordLength + 4 * static_cast<std::uint64_t>(word - 1);
  std::uint32_t bits = 0;
  // i runs 3, 2, 1, 0, so the byte at offset + 3 ends up most significant, which is little-endian
  // decoding.
  for (std::uint64_t i = 4; i-- > 0;) bits = bits << 8 | static_cast<unsigned char>(file.at(offset + i));
  return std::bit_cast<float>(bits);
}

TEST(SampleCaseTest, ResultsFilesHoldExactlyOneRecordPerNodeAndStoredStep) {
  // The cases cover default base nodes, every node a base (no storeys at all), a single node with
  // zero duration, and one base under eight storeys.
  for (const CaseOptions& options :
       {CaseOptions{.nodeCount = 12, .dofPerNode = 3, .dt = 0.01, .duration = 2.0},
        CaseOptions{.nodeCount = 5, .dofPerNode = 1, .dt = 0.02, .duration = 0.5, .baseNodeCount = 5},
        CaseOptions{.nodeCount = 1, .dofPerNode = 2, .dt = 0.01, .duration = 0.0},
        CaseOptions{.nodeCount = 9, .dofPerNode = 2, .dt = 0.005, .duration = 0.3, .baseNodeCount = 1}}) {
    const CasePlan plan = planCase(options);
    // "nested" and its parent do not exist yet, so writeSampleCase must create the whole path.
    const fs::path folder = freshFolder("sizes") / "nested";
    const CaseSizes sizes = writeSampleCase(plan, folder);
    const auto records = static_cast<std::uint64_t>(plan.storedStepCount) * static_cast<std::uint64_t>(options.nodeCount);
    const auto words = static_cast<std::uint64_t>(options.dofPerNode);
    // Per dof, a u01.unf record has 8 words of 4 bytes (32) and a u2.unf record 4 words (16).
    EXPECT_EQ(sizes.u01Bytes, records * 32 * words);
    EXPECT_EQ(sizes.u2Bytes, records * 16 * words);
    EXPECT_EQ(fs::file_size(folder / "u01.unf"), sizes.u01Bytes);
    EXPECT_EQ(fs::file_size(folder / "u2.unf"), sizes.u2Bytes);
    EXPECT_EQ(contentOf(folder / "comdin.dat"), comdinText(plan));
    EXPECT_EQ(sizes.comdinBytes, comdinText(plan).size());
  }
}

// Seven nodes on two base nodes: column 1 is node 1 (base) and storeys 2..4, column 2 is node 5
// (base) and storeys 6, 7. Every record must hold what an independent run of the column gives.
TEST(SampleCaseTest, EachRecordHoldsItsNodesMotionAtItsOffset) {
  CaseOptions options;
  options.nodeCount = 7;
  options.baseNodeCount = 2;
  options.duration = 0.6;
  const CasePlan plan = planCase(options);
  const fs::path folder = freshFolder("layout");
  writeSampleCase(plan, folder);
  const std::string u01 = contentOf(folder / "u01.unf");
  const std::string u2 = contentOf(folder / "u2.unf");
  // The offsets below use n = 3 as dofPerNode of this plan.
  const int n = 3;

  struct Storey {
    int column, storeyCount, storey;
    std::int32_t node;
  };
  // The fields are column index, storeys in that column, storey and node: storey 2 of the 3-storey
  // first column is node 3, and storey 2 of the 2-storey second column is node 7.
  for (const Storey& at : {Storey{0, 3, 2, 3}, Storey{1, 2, 2, 7}}) {
    for (int d = 0; d < n; ++d) {
      const double ag0 = groundAcceleration(d, 0, plan.TT);
      // Built with the same arguments computeSteps uses, which is why exact float equality is
      // asserted rather than a tolerance.
      ShearColumn column(at.storeyCount, plan.storeyMass,
                         storeyStiffness(at.column, at.storeyCount, d, plan.storeyMass),
                         plan.dampingRatio, plan.DT, ag0);
      for (std::int64_t s = 0; s < plan.storedStepCount; ++s) {
        const double ag = groundAcceleration(d, static_cast<double>(s) * plan.DT, plan.TT);
        // As in computeSteps, step 0 is the initial state and advancing starts at step 1.
        if (s > 0) column.advance(ag);
        const auto u01Word = [&](int word) { return wordOf(u01, 32 * n, s, at.node, 7, word); };
        const auto u2Word = [&](int word) { return wordOf(u2, 16 * n, s, at.node, 7, word); };
        ASSERT_EQ(u01Word(1 + d), static_cast<float>(column.displacement(at.storey)));
        ASSERT_EQ(u01Word(n + 1 + d), static_cast<float>(column.velocity(at.storey)));
        ASSERT_EQ(u01Word(2 * n + 1 + d), static_cast<float>(column.acceleration(at.storey) + ag));
        ASSERT_EQ(u2Word(1 + d), static_cast<float>(column.acceleration(at.storey)));
        ASSERT_EQ(u2Word(n + 1 + d), static_cast<float>(column.acceleration(at.storey) + ag));
      }
      // The storey really moved, so the zero checks below say something.
      EXPECT_NE(column.displacement(at.storey), 0.0);
    }
  }

  // Base nodes stand still with the ground: only their absolute accelerations are nonzero.
  // Words past those are zero in every record.
  for (std::int64_t s = 0; s < plan.storedStepCount; ++s) {
    const float ag =
        static_cast<float>(groundAcceleration(0, static_cast<double>(s) * plan.DT, plan.TT));
    for (std::int32_t node = 1; node <= 7; ++node) {
      const bool base = node == 1 || node == 5;
      for (int w = 1; w <= 8 * n; ++w) {
        const bool absolute = w > 2 * n && w <= 3 * n;
        // Zero is expected past word 3n in every record, and for a base node everywhere except its
        // absolute accelerations.
        const bool zero = w > 3 * n || (base && !absolute);
        ASSERT_TRUE(!zero || wordOf(u01, 32 * n, s, node, 7, w) == 0.0f) << node << " " << w;
      }
      for (int w = 1; w <= 4 * n; ++w) {
        const bool absolute = w > n && w <= 2 * n;
        const bool zero = w > 2 * n || (base && !absolute);
        ASSERT_TRUE(!zero || wordOf(u2, 16 * n, s, node, 7, w) == 0.0f) << node << " " << w;
      }
      // Only word n + 1, the x absolute acceleration, is compared with the ground; only the x
      // ground is computed here.
      ASSERT_TRUE(!base || wordOf(u2, 16 * n, s, node, 7, n + 1) == ag) << node;
    }
  }
}

TEST(SampleCaseTest, AFolderThatCannotBeMadeIsReportedNamingIt) {
  const fs::path file = freshFolder("blocker");
  // The test folder's path becomes a one-byte plain file, so creating a folder below it fails with
  // "Not a directory".
  std::ofstream(file).put('x');
  try {
    writeSampleCase(planCase(CaseOptions{}), file / "case");
    ADD_FAILURE() << "wrote a case below a plain file";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              (file / "case").string() + ": cannot create folder: Not a directory");
  }
}

}  // namespace
}  // namespace qtv
