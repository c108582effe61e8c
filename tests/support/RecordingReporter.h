#pragma once

#include "engine/ErrorReporter.h"

namespace lintavo::testing {

using lintavo::RecordedReport;
using lintavo::RecordingReporter;

}  // namespace lintavo::testing
