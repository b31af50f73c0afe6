// A stand-in for a Java runtime's VM library, for the start-up failures a
// real one does not give on demand. It makes no VM: NOTEXIO_FAKE_JVM
// scripts its answers ("created" reports one VM already made;
// "create=-4,-1" are the answers of successive JNI_CreateJavaVM calls, the
// last one repeated), and the test reads back what it was asked.
#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int g_createCalls = 0;
int g_createdQueries = 0;
std::string g_lastHeapLimit;

std::string Script()
{
    const char* script = std::getenv("NOTEXIO_FAKE_JVM");
    return script ? script : "";
}

std::vector<int> CreateAnswers()
{
    std::vector<int> answers;
    const std::string script = Script();
    const size_t at = script.find("create=");
    if (at == std::string::npos)
        return {-1};
    std::stringstream list(script.substr(at + 7));
    std::string item;
    while (std::getline(list, item, ','))
        answers.push_back(std::atoi(item.c_str()));
    return answers.empty() ? std::vector<int>{-1} : answers;
}

}  // namespace

FAKE_EXPORT jint JNI_GetCreatedJavaVMs(JavaVM** vms, jsize room, jsize* count)
{
    ++g_createdQueries;
    const bool made = Script().find("created") != std::string::npos;
    if (count)
        *count = made ? 1 : 0;
    if (made && vms && room > 0)
        vms[0] = nullptr;
    return 0;
}

FAKE_EXPORT jint JNI_CreateJavaVM(JavaVM**, void**, void* arguments)
{
    const auto* init = static_cast<const JavaVMInitArgs*>(arguments);
    for (jint i = 0; init && i < init->nOptions; ++i) {
        if (std::strncmp(init->options[i].optionString, "-Xmx", 4) == 0)
            g_lastHeapLimit = init->options[i].optionString;
    }
    const std::vector<int> answers = CreateAnswers();
    const size_t index = size_t(g_createCalls) < answers.size() ? size_t(g_createCalls) : answers.size() - 1;
    ++g_createCalls;
    return answers[index];
}

FAKE_EXPORT int FakeJvmCreateCalls()
{
    return g_createCalls;
}

FAKE_EXPORT int FakeJvmCreatedQueries()
{
    return g_createdQueries;
}

FAKE_EXPORT const char* FakeJvmLastHeapLimit()
{
    return g_lastHeapLimit.c_str();
}
