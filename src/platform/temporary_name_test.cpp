/*
 * Checks that temporaryInfix and temporaryOwner agree: a built name reads back its owner, and
 * malformed names read back nothing.
 */
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(TemporaryName, TheOwnerReadsBackFromTheName) {
  const TemporaryOwner owner{"node-7.cluster", 4242};
  const std::string name = "12x.dep" + temporaryInfix(owner) + "a1B2c3" + std::string(kTemporaryEnding);
  // The '-' in the host became '_', which leaves the three dashes the parser counts back from the
  // end.
  EXPECT_EQ(name, "12x.dep.qtv-node_7.cluster-4242-a1B2c3.tmp");
  const auto read = temporaryOwner(name);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->host, "node_7.cluster");
  EXPECT_EQ(read->processId, 4242u);
}

TEST(TemporaryName, OtherNamesHaveNoOwner) {
  // In turn: no ending, no dash, wrong ending twice, non-digit id, empty id, empty unique part,
  // nothing before the mark, a space in the host, a 21-digit id, no mark.
  for (const char* name : {"12x.dep", "12x.dep.tmp", "12x.dep.tmpAbC123", "12x.dep.qtv-host-12-abc.dat",
                           "12x.dep.qtv-host-x12-abc.tmp", "12x.dep.qtv-host--abc.tmp", "12x.dep.qtv-host-12-.tmp",
                           ".qtv-host-12-abc.tmp", "12x.dep.qtv-ho st-12-abc.tmp",
                           "12x.dep.qtv-host-123456789012345678901-abc.tmp", "a-1-b.tmp"}) {
    EXPECT_FALSE(temporaryOwner(name)) << name;
  }
}

}  // namespace
}  // namespace qtv
