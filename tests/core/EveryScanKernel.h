#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scan/ScanKernels.h"

// A fixture for tests that run once with each kernel of the search's byte scan that this machine
// has, the portable one on every machine: each must give the answers the test expects. Suites
// are instantiated with
//   INSTANTIATE_TEST_SUITE_P(Kernels, Suite, everyScanKernel(), scanKernelName);
class EveryScanKernel : public ::testing::TestWithParam<brinquell::ScanKernels::Kernel> {
protected:
    void SetUp() override {
        brinquell::ScanKernels::force(GetParam());
        ASSERT_EQ(brinquell::ScanKernels::current(), GetParam());
    }
    void TearDown() override { brinquell::ScanKernels::force(std::nullopt); }
};

inline auto everyScanKernel() { return ::testing::ValuesIn(brinquell::ScanKernels::available()); }

inline std::string scanKernelName(const ::testing::TestParamInfo<brinquell::ScanKernels::Kernel>& info) {
    return std::string(brinquell::ScanKernels::name(info.param));
}
