/*
 * Builds work directories with known content. comdinText writes the text of comdin.dat from a
 * CaseShape. writeCase writes that file, then the two binary results files, taking every float
 * from a ResultValue callback (knownValue by default). The other members find, test or shorten
 * files by their name inside the directory.
 */
#include "work_directory_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qtv::test {

float knownValue(int file, std::int32_t node, std::int64_t step, int word, std::int32_t dofPerNode) {
  // Words come in groups of dofPerNode per quantity. With dofPerNode 3, word 4 gives dof 2 and
  // quantity 1.
  const int dof = word % dofPerNode + 1;
  const int quantity = word / dofPerNode;
  // For node 2, step 3, dof 1 this is 2 + 0.75 + 0.015625 = 2.765625. Each term is a small
  // power-of-two fraction, so the float is exact.
  if (file == 1 && quantity == 0) return static_cast<float>(node) + static_cast<float>(step) / 4 + static_cast<float>(dof) / 64;
  if (file == 1 && quantity == 1) return -(static_cast<float>(node) + static_cast<float>(step) / 8 + static_cast<float>(dof) / 64);
  if (file == 2 && quantity == 0) return static_cast<float>(step) / 2 + static_cast<float>(dof) / 16;
  // Any word that is not a displacement, a velocity or an acceleration gets this marker.
  return 9999.0f;
}

std::string comdinText(const CaseShape& shape) {
  std::ostringstream text;
  // The first line holds the node count, the number of restrained nodes and dofPerNode, with zeros
  // in the other fields.
  text << shape.nodeCount << " " << shape.restrainedNodes.size() << " 0 0 " << shape.dofPerNode << " 0 0 0\r\n";
  for (const auto node : shape.restrainedNodes) {
    text << node;
    // Each restrained node gets code 1 for every degree of freedom.
    for (int d = 0; d < shape.dofPerNode; ++d) text << " 1";
    text << "\r\n";
  }
  text << "1 " << shape.DT << " " << shape.TT << " 0 0.0 0 0.0\r\n";
  text << "0 0.0 0.0 " << shape.stepCount << "\r\n";
  text << "0.0 0.0 0.0 0.0 0\r\n";
  text << "9*0.0\r\n75*0.0\r\n75*0.0\r\n5*0.0 5*0\r\n";
  text << "end-to-end case\r\n\r\n\r\nshort\r\n\r\n\r\n" << shape.language << "\r\n";
  return text.str();
}

void WorkDirectoryFixture::writeCase(const CaseShape& shape) {
  writeCase(shape, [&](int file, std::int32_t node, std::int64_t step, int word) {
    return knownValue(file, node, step, word, shape.dofPerNode);
  });
}

void WorkDirectoryFixture::writeCase(const CaseShape& shape, const ResultValue& value) {
  writeText("comdin.dat", comdinText(shape));
  for (const int fileNumber : {1, 2}) {
    // For dofPerNode 3, a node's record is 24 words (96 bytes) in u01.unf and 12 words in u2.unf.
    const int words = (fileNumber == 1 ? 8 : 4) * shape.dofPerNode;
    std::ofstream out(file(fileNumber == 1 ? "u01.unf" : "u2.unf"), std::ios::binary);
    // Writes storedSteps blocks, not stepCount blocks, so the two counts can differ. Inside a
    // block, nodes run from 1 to nodeCount and each node's words follow in order.
    for (std::int64_t step = 0; step < shape.storedSteps; ++step) {
      for (std::int32_t node = 1; node <= shape.nodeCount; ++node) {
        for (int word = 0; word < words; ++word) {
          const float v = value(fileNumber, node, step, word);
          // The bytes are written in the machine's own order, with no conversion.
          out.write(reinterpret_cast<const char*>(&v), sizeof v);  // the machine is little-endian
        }
      }
    }
  }
}

std::vector<std::string> WorkDirectoryFixture::historyFiles() const {
  std::vector<std::string> names;
  for (const auto& name : entries()) {
    if (name != "comdin.dat" && name != "u01.unf" && name != "u2.unf") names.push_back(name);
  }
  return names;
}

bool WorkDirectoryFixture::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

void WorkDirectoryFixture::truncate(const std::string& name, std::int64_t size) const {
  // resize_file shortens the file, or lengthens it with zero bytes when size is larger.
  std::filesystem::resize_file(file(name), static_cast<std::uintmax_t>(size));
}

}  // namespace qtv::test
