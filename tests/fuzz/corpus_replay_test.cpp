// Replays the fuzzer's corpus through its target in every build, so an input that once showed
// a fault keeps being tried.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(DescriptionFuzzCorpus, EveryInputIsReadOrRefusedWithAnError) {
  std::size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QTV_DESCRIPTION_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    EXPECT_NO_THROW(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    ++replayed;
  }
  EXPECT_GT(replayed, 0u) << "the corpus " << QTV_DESCRIPTION_CORPUS << " is empty";
}

}  // namespace
