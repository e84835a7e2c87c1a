/*
 * Simulates one or more shear-building columns under ground motion and writes the work directory.
 * computeSteps builds one ShearColumn per direction for each column that has storeys and advances
 * them under the scaled ground acceleration. For each step, appendStep turns every node's motion
 * into u01.unf and u2.unf record bytes and hands them to a callback, which can stop the run by
 * returning false. writeSampleCase writes comdin.dat through writeDescription and then sends each
 * step's bytes straight to the two results files.
 */
#include "sample_case.h"

#include <bit>
#include <cmath>
#include <string>
#include <numbers>
#include <system_error>
#include <vector>

#include "comdin_text.h"
#include "ground_motion.h"
#include "output_file.h"
#include "platform/program_end.h"
#include "shear_column.h"

namespace qtv {

double storeyStiffness(int column, int storeyCount, int direction, double storeyMass) {
  constexpr double kDirectionPeriodFactor[] = {1.0, 0.85, 0.15};
  // For example, column 5 with 3 storeys in x: 0.1 · 3 · (1 + 0.08 · 1) · 1.0 = 0.324 s. The
  // factor 0.15 for z gives a much shorter period, hence a stiffer spring.
  const double period =
      0.1 * storeyCount * (1.0 + 0.08 * (column % 4)) * kDirectionPeriodFactor[direction];
  const double omega = 2 * std::numbers::pi / period;
  // Inverse of the first mode frequency of a uniform column (ShearColumn).
  const double s = std::sin(std::numbers::pi / (2.0 * (2 * storeyCount + 1)));
  // This inverts ω1 = 2√(k/m)·s. For one storey, s = sin(π/6) = 0.5, so k = m ω², the plain single
  // oscillator.
  return storeyMass * omega * omega / (4 * s * s);
}

namespace {

// Uses the same byte order as OutputFile::writeFloat, so bytes built here and bytes written there
// agree.
void appendFloat(std::string& bytes, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(bits >> (8 * i));
}

// Appends the record of every node of one step: base nodes stand still with the ground.
void appendStep(const CasePlan& plan, const std::vector<ShearColumn>& motion,
                const double* groundAcceleration, std::string& u01, std::string& u2) {
  const int n = plan.dofPerNode;
  std::size_t first = 0;  // index of the column's x motion in `motion`
  for (const Column& column : plan.columns) {
    for (int storey = 0; storey <= column.storeyCount; ++storey) {
      double u[3] = {}, v[3] = {}, a[3] = {};
      // For storey 0, the base node, the loop does not run. Its relative motion stays zero, so its
      // absolute acceleration equals the ground's.
      for (int d = 0; storey > 0 && d < n; ++d) {
        const ShearColumn& m = motion[first + static_cast<std::size_t>(d)];
        u[d] = m.displacement(storey);
        v[d] = m.velocity(storey);
        a[d] = m.acceleration(storey);
      }
      for (int d = 0; d < n; ++d) appendFloat(u01, static_cast<float>(u[d]));
      for (int d = 0; d < n; ++d) appendFloat(u01, static_cast<float>(v[d]));
      for (int d = 0; d < n; ++d) appendFloat(u01, static_cast<float>(a[d] + groundAcceleration[d]));
      for (int w = 3 * n; w < 8 * n; ++w) appendFloat(u01, 0.0f);
      for (int d = 0; d < n; ++d) appendFloat(u2, static_cast<float>(a[d]));
      for (int d = 0; d < n; ++d) appendFloat(u2, static_cast<float>(a[d] + groundAcceleration[d]));
      for (int w = 2 * n; w < 4 * n; ++w) appendFloat(u2, 0.0f);
    }
    if (column.storeyCount > 0) first += static_cast<std::size_t>(n);
  }
}

}  // namespace

void writeDescription(const CasePlan& plan, const std::filesystem::path& directory, CaseSizes& sizes) {
  std::error_code error;
  // The error_code form reports a folder that already exists as no error, and reports anything
  // else through FatalError with the folder's name.
  std::filesystem::create_directories(directory, error);
  if (error) throw FatalError(directory.string() + ": cannot create folder: " + error.message());
  OutputFile comdin((directory / "comdin.dat").string());
  comdin.write(comdinText(plan));
  comdin.close();
  sizes.comdinBytes = comdin.size();
}

void computeSteps(const CasePlan& plan, const StepRecords& take) {
  const int n = plan.dofPerNode;
  const double dt = plan.DT;
  const double duration = plan.TT;
  double ground[3] = {};
  // The ground acceleration at t = 0 sets each column's initial state and is also the ground added
  // to step 0's absolute accelerations.
  for (int d = 0; d < n; ++d) ground[d] = plan.groundScale * groundAcceleration(d, 0.0, duration);

  // Columns with storeys, each with its motion in directions 1..n, in node order.
  std::vector<ShearColumn> motion;
  for (std::size_t c = 0; c < plan.columns.size(); ++c) {
    const int storeys = plan.columns[c].storeyCount;
    if (storeys == 0) continue;
    for (int d = 0; d < n; ++d) {
      motion.emplace_back(storeys, plan.storeyMass,
                          storeyStiffness(static_cast<int>(c), storeys, d, plan.storeyMass),
                          plan.dampingRatio, dt, ground[d]);
    }
  }

  std::string u01, u2;
  for (std::int64_t s = 0; s < plan.storedStepCount; ++s) {
    // Step 0 is the initial state, recorded without advancing; each later step first advances
    // every column by one dt.
    if (s > 0) {
      const double t = static_cast<double>(s) * dt;
      for (int d = 0; d < n; ++d) ground[d] = plan.groundScale * groundAcceleration(d, t, duration);
      for (std::size_t i = 0; i < motion.size(); ++i)
        motion[i].advance(ground[i % static_cast<std::size_t>(n)]);
    }
    // The two buffers hold a single step of every node and are reused, so memory depends on node
    // count, not duration.
    u01.clear();
    u2.clear();
    appendStep(plan, motion, ground, u01, u2);
    // A false return ends the computation here; the paced writer uses this to stop or restart.
    if (!take(s, u01, u2)) return;
  }
}

CaseSizes writeSampleCase(const CasePlan& plan, const std::filesystem::path& directory) {
  CaseSizes sizes;
  writeDescription(plan, directory, sizes);
  OutputFile u01((directory / "u01.unf").string());
  OutputFile u2((directory / "u2.unf").string());
  // Always returns true, so every stored step is written.
  computeSteps(plan, [&](std::int64_t, std::string_view u01Step, std::string_view u2Step) {
    u01.write(u01Step);
    u2.write(u2Step);
    return true;
  });
  // close() throws FatalError on a failed write. The sizes are read afterwards, so they count
  // every byte.
  u01.close();
  u2.close();
  sizes.u01Bytes = u01.size();
  sizes.u2Bytes = u2.size();
  return sizes;
}

}  // namespace qtv
