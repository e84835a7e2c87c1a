#include "dialog/run_parameters_dialog.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "dialog/box_number.h"
#include "dialog/dialog_template.h"
#include "dialog/node_selection.h"
#include "dialog/summary_text.h"
#include "text/language.h"
#include "text/number_text.h"
#include "text/decimal_text.h"
#include "text/fixed_text.h"
#include "platform/program_end.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// Items are read back through fields of this length: ten characters hold every 32-bit node
// number.
constexpr std::size_t kItemFieldLength = 10;
// The Start Time and Step Frequency boxes' first texts; the End Time box starts with TT.
constexpr std::string_view kFirstStartTime = "0.0";
constexpr std::string_view kFirstStepFrequency = "1";

// Releases the dialog on every way out of an attempt, a throwing handler included.
class OpenDialog {
 public:
  explicit OpenDialog(DialogFacility& dialog) : dialog_(dialog) {}
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;
  ~OpenDialog() { dialog_.release(); }

 private:
  DialogFacility& dialog_;
};

// Leading blanks, a sign and the digits up to the first other character; no digits give 0.
// Held to the 32-bit range.
std::int32_t leadingInteger(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<std::int32_t>(value);
}

// The list is sized by the nodes it offers, so every free node appears and no empty item can
// deliver node 0.
void fillNodeList(DialogFacility& dialog, const AnalysisDescription& description) {
  const std::vector<std::int32_t> nodes = offeredNodes(description);
  dialog.setItemCount(IDC_NODES, static_cast<std::int32_t>(nodes.size()));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    dialog.setItemText(IDC_NODES, static_cast<std::int32_t>(i + 1), nodeItemText(nodes[i]));
  }
}

}  // namespace

StepWindow firstWindow(const AnalysisDescription& description) {
  const auto tEnd = static_cast<float>(decimalValue(ttText(description.TT)));
  // The validation sets an end time above TT to TT.
  return StepWindow(static_cast<float>(decimalValue(kFirstStartTime)), tEnd > description.TT ? description.TT : tEnd,
                    description.DT, truncatedInteger(decimalValue(kFirstStepFrequency)));
}

void onControlChanged(DialogFacility& dialog, const AnalysisDescription& description,
                      RunParameters& parameters, BoxTexts* typed) {
  std::string tStart = dialog.getText(IDC_START_TIME, kTimeFieldLength);
  std::string tEnd = dialog.getText(IDC_END_TIME, kTimeFieldLength);
  std::string stepFrequency = dialog.getText(IDC_STEP_FREQUENCY, kStepFrequencyFieldLength);
  parameters.tStart = static_cast<float>(decimalValue(tStart));
  parameters.tEnd = static_cast<float>(decimalValue(tEnd));
  parameters.stepFrequency = truncatedInteger(decimalValue(stepFrequency));
  if (typed != nullptr) *typed = {std::move(tStart), std::move(tEnd), std::move(stepFrequency)};

  parameters.wantDisplacement = dialog.getChecked(IDC_DISPLACEMENT);
  parameters.wantVelocity = dialog.getChecked(IDC_VELOCITY);
  parameters.wantPhasePlane = dialog.getChecked(IDC_PHASE_PLANE);
  parameters.wantAcceleration = dialog.getChecked(IDC_ACCELERATION);
  parameters.wantDirection[0] = dialog.getChecked(IDC_DOF_X);
  parameters.wantDirection[1] = dialog.getChecked(IDC_DOF_Y);
  // Z is disabled and never read unless the model has three degrees of freedom per node.
  if (description.dofPerNode == 3) parameters.wantDirection[2] = dialog.getChecked(IDC_DOF_Z);

  // The list offers at most one item per node, so the slots bound the selection.
  parameters.selectedCount = 0;
  std::vector<std::int32_t>& nodes = parameters.selectedNodes;
  for (std::size_t k = 1; k <= nodes.size(); ++k) {
    const std::int32_t position = dialog.getSelectedItem(IDC_NODES, static_cast<std::int32_t>(k));
    if (position == 0) break;
    nodes[k - 1] = leadingInteger(dialog.getItemText(IDC_NODES, position, kItemFieldLength));
    parameters.selectedCount = static_cast<std::int32_t>(k);
  }
}

int showRunParametersDialog(DialogFacility& dialog, Console& console,
                            const AnalysisDescription& description, RunParameters& parameters,
                            BoxTexts* typed) {
  const auto slots = static_cast<std::size_t>(description.offeredNodeCount());
  if (parameters.selectedNodes.size() < slots) parameters.selectedNodes.resize(slots);
  std::fill(parameters.selectedNodes.begin(), parameters.selectedNodes.end(), 0);
  parameters.selectedCount = 0;

  if (!dialog.open(runParametersTemplate())) {
    console.writeLine("Error: Dialog not opened");
    throw ProgramEnd{0};
  }
  const OpenDialog openDialog(dialog);

  const ControlHandler handler = [&dialog, &description, &parameters, typed](int) {
    onControlChanged(dialog, description, parameters, typed);
  };
  for (const int id : {IDC_START_TIME, IDC_END_TIME, IDC_STEP_FREQUENCY, IDC_DISPLACEMENT, IDC_VELOCITY,
                       IDC_PHASE_PLANE, IDC_ACCELERATION, IDC_NODES, IDC_DOF_X, IDC_DOF_Y, IDC_DOF_Z}) {
    dialog.setHandler(id, handler);
  }

  const std::string dt = dtText(description.DT);
  const std::string tt = ttText(description.TT);
  const std::string steps = stepsText(description.stepCount);
  const std::string english = summaryText(false, withoutTrailingBlanks(dt), withoutTrailingBlanks(tt),
                                          withoutTrailingBlanks(steps));
  const std::string romanian = summaryText(true, withoutTrailingBlanks(dt), withoutTrailingBlanks(tt),
                                           withoutTrailingBlanks(steps));

  const bool threeDof = description.dofPerNode == 3;
  dialog.setText(IDC_SUMMARY, romanianFlag(description.languageText) ? romanian : english);
  dialog.setText(IDC_START_TIME, kFirstStartTime);
  dialog.setText(IDC_END_TIME, tt);
  dialog.setText(IDC_STEP_FREQUENCY, kFirstStepFrequency);
  dialog.setChecked(IDC_DISPLACEMENT, true);
  dialog.setChecked(IDC_VELOCITY, false);
  dialog.setChecked(IDC_PHASE_PLANE, false);
  dialog.setChecked(IDC_ACCELERATION, false);
  // The last direction the model has is ticked: x with one degree of freedom per node, y with
  // two, z with three.
  const bool oneDof = description.dofPerNode == 1;
  dialog.setChecked(IDC_DOF_X, oneDof);
  dialog.setChecked(IDC_DOF_Y, !oneDof && !threeDof);
  // A direction the model does not have cannot be ticked.
  if (oneDof) dialog.setEnabled(IDC_DOF_Y, false);
  if (threeDof) {
    dialog.setChecked(IDC_DOF_Z, true);
  } else {
    dialog.setEnabled(IDC_DOF_Z, false);
  }
  fillNodeList(dialog, description);

  return dialog.runModal();
}

}  // namespace qtv
