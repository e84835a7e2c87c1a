/*
 * Parses the free-form text of comdin.dat into an AnalysisDescription, group by group in file
 * order. It reads through a FreeFormReader that tracks lines and reports failures. The node lines
 * of groups 2 and 3 are merged per node into sparse maps. DT is checked only after the whole text
 * has been read, so a truncated file is reported as truncated first. readAnalysisDescription loads
 * the file with a size cap and hands the text to the parser.
 */
#include "input/analysis_description.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "platform/file_reader.h"
#include "text/number_text.h"
#include "text/printable_text.h"
#include "input/free_form_reader.h"
#include "input/work_directory.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

// One line of group 2 or 3: a node number k, then the values of row k. A line that leaves k
// empty keeps the previous line's node.
template <typename T>
void readNodeLine(FreeFormReader& reader, const AnalysisDescription& description,
                  std::string_view what, std::int32_t& node, NodeRows<T>& rows) {
  reader.beginGroup(what);
  reader.readInt(node);
  // This check also catches an empty node number on the first node line. node then keeps its
  // starting value of 0, and the error reports "found 0".
  if (node < 1 || node > description.nodeCount) {
    // The row would lie outside the array.
    reader.fail(description.nodeCount < 1
                    ? "found node number " + integerText(node) + ", but there are no nodes"
                    : "expected a node number from 1 to " + integerText(description.nodeCount) +
                          ", found " + integerText(node));
  }
  // A negative dofPerNode reads no values, so such a line holds only its node number.
  const auto columns = static_cast<std::size_t>(std::max(description.dofPerNode, 0));
  // A line may end its values early (a slash): the rest keep what an earlier line gave.
  const auto earlier = rows.find(node);
  // Starting from the node's earlier row lets a slash or an empty value keep the previous codes.
  // For example, "3 1 1 1" followed by "3 0/" leaves node 3 with {0, 1, 1}.
  std::array<T, kMaxDofPerNode> row = earlier == rows.end() ? std::array<T, kMaxDofPerNode>{} : earlier->second;
  for (T& value : std::span<T>(row.data(), columns)) {
    if constexpr (std::is_same_v<T, float>) {
      reader.readReal(value);
    } else {
      reader.readInt(value);
    }
  }
  reader.endGroup();
  // With no columns the map is never touched, so restraintCode and nodeDofValue stay empty.
  if (columns == 0) return;  // a row without values: nothing to hold
  // Allocation failure while adding a row becomes a FatalError with a line number instead of an
  // escaping bad_alloc.
  try {
    rows[node] = row;
  } catch (const std::bad_alloc&) {
    reader.fail("there is not enough memory for the rows of " + std::string(what));
  }
}

void readReals(FreeFormReader& reader, std::span<float> values) {
  for (float& value : values) reader.readReal(value);
}

// The step is divided by and stepped with, so it must be a positive number that single
// precision computes with: subnormals are flushed to zero during the extraction.
void checkTimeStep(float DT, const std::string& fileName) {
  // The negated comparison also rejects NaN, and -0.0 fails because it is not greater than 0.
  if (!(DT > 0) || !std::isfinite(DT)) {
    throw FatalError(printableText(fileName) + ": the time step DT must be a positive number, found " +
                     shortestText(DT),
                     fileName);
  }
  // Subnormal steps such as 1e-40 fail here. A value such as 1e-50 has already parsed to 0 and
  // fails the check above.
  if (DT < std::numeric_limits<float>::min()) {
    throw FatalError(printableText(fileName) + ": the time step DT is too small to compute with, found " +
                     shortestText(DT),
                     fileName);
  }
}

}  // namespace

AnalysisDescription parseAnalysisDescription(std::string_view text, const std::string& fileName) {
  FreeFormReader reader(text, fileName);
  AnalysisDescription d;

  reader.beginGroup("group 1");
  for (std::int32_t* field :
       {&d.nodeCount, &d.restraintLineCount, &d.valueLineCount, &d.group1Int4, &d.dofPerNode}) {
    reader.readInt(*field);
  }
  // Checked before any node line is read, because every row array holds at most kMaxDofPerNode
  // values.
  if (d.dofPerNode > kMaxDofPerNode) {
    reader.fail("expected at most 3 degrees of freedom per node, found " +
                integerText(d.dofPerNode));
  }
  for (std::int32_t* field : {&d.group1Int6, &d.group1Int7, &d.group1Int8}) reader.readInt(*field);
  reader.endGroup();

  // Shared by groups 2 and 3, so an empty node number on the first group-3 line keeps the last
  // group-2 node.
  std::int32_t node = 0;
  for (std::int32_t line = 0; line < d.restraintLineCount; ++line) {
    readNodeLine(reader, d, "group 2", node, d.restraintCode);
  }
  for (std::int32_t line = 0; line < d.valueLineCount; ++line) {
    readNodeLine(reader, d, "group 3", node, d.nodeDofValue);
  }

  reader.readGroup("group 4", {&d.group4Int1, &d.DT, &d.TT, &d.group4Int4, &d.group4Real5,
                               &d.group4Int6, &d.group4Real7});
  reader.readGroup("group 5", {&d.group5Int1, &d.group5Real2, &d.group5Real3, &d.stepCount});
  reader.readGroup("group 6",
                   {&d.group6Real1, &d.group6Real2, &d.group6Real3, &d.group6Real4, &d.group6Int5});

  reader.beginGroup("group 7");
  for (auto* vector : {&d.group7Vector1, &d.group7Vector2, &d.group7Vector3}) {
    readReals(reader, *vector);
  }
  reader.endGroup();
  reader.beginGroup("group 8");
  for (auto* table : {&d.group8Table1, &d.group8Table2, &d.group8Table3}) readReals(reader, *table);
  reader.endGroup();
  reader.beginGroup("group 9");
  for (auto* table : {&d.group9Table1, &d.group9Table2, &d.group9Table3}) readReals(reader, *table);
  reader.endGroup();
  reader.beginGroup("group 10");
  readReals(reader, d.group10Reals);
  for (std::int32_t& value : d.group10Ints) reader.readInt(value);
  reader.endGroup();

  for (auto* line : {&d.longText1, &d.longText2, &d.longText3}) {
    *line = reader.readTextLine(kLongTextLength, "group 11");
  }
  for (auto* line : {&d.shortText1, &d.shortText2, &d.shortText3}) {
    *line = reader.readTextLine(kShortTextLength, "group 12");
  }
  d.languageText = reader.readTextLine(kShortTextLength, "group 13");

  // Runs after all groups are read, so a file cut short is reported as "ends before group N", even
  // when DT is 0.
  checkTimeStep(d.DT, fileName);
  return d;
}

AnalysisDescription readAnalysisDescription(FileReader& files, const std::string& workDirectory) {
  const std::string path = workDirectoryFile(workDirectory, "comdin.dat");
  std::string text;
  const FileError error = files.readSmallFile(path, kMaxDescriptionSize, text);
  // readSmallFile reports a file above kMaxDescriptionSize as EFBIG. That case gets a message of
  // its own, and every other error is treated as a failure to open.
  if (error == EFBIG) {
    throw FatalError(printableText(path) + ": cannot read: the file is larger than " +
                     std::to_string(kMaxDescriptionSize) + " bytes",
                     path);
  }
  if (error != 0) throw FatalError(printableText(path) + ": cannot open: " + openErrorText(error), path);
  return parseAnalysisDescription(text, path);
}

}  // namespace qtv
