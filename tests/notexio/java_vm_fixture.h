// A test that runs with the JDK's VM started by the plug-in on a temporary
// plug-in folder holding the hand-written converter jar; JNI calls are
// checked by the VM. One VM per test process.
#pragma once

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>

#include "fake_host.h"
#include "notexio/jvm/vm_startup.h"
#include "notexio/plugin/plugin_state.h"
#include "plugin_folder.h"
#include "support/scoped_environment.h"

namespace notexio_test {

class JavaVmTest : public ::testing::Test {
protected:
    void StartWith(const std::string& jar)
    {
        notexio::State() = notexio::ModuleState();
        notexio_fake_host::Reset();
        folder_ = std::make_unique<PluginFolder>(jar, NOTEXIO_VM_LIBRARY);
        notexio_fake_host::Get().pluginFolder = folder_->Path().string();
        started_ = notexio::StartJavaVM();
        env_ = notexio::Runtime().env;
    }
    void SetUp() override { StartWith(NOTEXIO_TEST_JAR); }

    JNIEnv* env_ = nullptr;
    bool started_ = false;
    ScopedEnvironment checks_{"JAVA_TOOL_OPTIONS", "-Xcheck:jni"};
    std::unique_ptr<PluginFolder> folder_;
};

}  // namespace notexio_test
