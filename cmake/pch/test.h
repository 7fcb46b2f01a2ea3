// The common headers and the test framework, for the test programs when GB_PCH is on.
#pragma once
#include <gtest/gtest.h>

#include "cmake/pch/common.h"
