#pragma once
// The two shapes of a pass's output: sinks that write files, made node by node and let go once
// their group is in place, and sinks held in memory for the whole run.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "extraction/run_pass.h"
#include "outputs/history_files.h"

namespace qtv {

// A node's sink that writes history or CSV files, put in place once its group has been read.
class NodeFiles : public NodeOutput {
 public:
  // The node's files in the order they are put in place.
  virtual std::span<HistoryFile* const> files() const = 0;
  std::size_t fileCount() const final { return files().size(); }
};

class NodeFilesOutput final : public PassOutput {
 public:
  // Makes the sink of a node whose files take `lines` lines each.
  using OpenNode = std::function<std::unique_ptr<NodeFiles>(std::int32_t node, FileLines lines)>;
  NodeFilesOutput(std::size_t filesPerNode, OpenNode openNode)
      : filesPerNode_(filesPerNode), openNode_(std::move(openNode)) {}

  std::size_t filesPerNode() const override { return filesPerNode_; }
  NodeOutput& openNode(std::int32_t node, FileLines lines) override {
    return *group_.emplace_back(openNode_(node, lines));
  }
  void putGroupInPlace(std::size_t nodes) override {
    std::vector<std::span<HistoryFile* const>> files;
    for (std::size_t i = 0; i < nodes && i < group_.size(); ++i) {
      if (!group_[i]->files().empty()) files.push_back(group_[i]->files());
    }
    if (!files.empty()) putInPlace(files);
  }
  // A sink let go removes its temporary files unless they were put in place.
  void closeGroup() override { group_.clear(); }

 private:
  std::size_t filesPerNode_;
  OpenNode openNode_;
  std::vector<std::unique_ptr<NodeFiles>> group_;
};

// Every node's sink kept, in the order of the nodes.
template <typename Sink>
class NodesInMemory final : public PassOutput {
 public:
  std::size_t filesPerNode() const override { return 0; }
  NodeOutput& openNode(std::int32_t node, FileLines) override { return sinks_.emplace_back(node); }

  const std::deque<Sink>& sinks() const { return sinks_; }

 private:
  std::deque<Sink> sinks_;  // a deque: the sinks stay where they are while more are added
};

}  // namespace qtv
