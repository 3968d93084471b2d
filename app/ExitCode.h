#pragma once

/// Exit codes of `bistro`.
namespace ExitCode {
constexpr int Ok = 0;
/// An unexpected internal error (an exception that escaped every boundary).
constexpr int Internal = 1;
/// The run could not be carried out: a bad command line, a missing folder, a failed script.
constexpr int Usage = 2;
} // namespace ExitCode
