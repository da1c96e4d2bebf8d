// The library's one exported symbol: the native method quelt(String) of the Java class
// Quelt. It hands the configuration path to the run driver and always returns 0; whatever
// goes wrong in a run is reported on standard error and never reaches the virtual machine.
#include <jni.h>

#include "run/driver.h"

extern "C" JNIEXPORT jint JNICALL Java_Quelt_quelt(JNIEnv* env, jobject /*self*/, jstring path) {
    if (env == nullptr || path == nullptr) {
        run_report_error("the configuration path is null");
        return 0;
    }
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (chars == nullptr) {
        // Out of memory in the virtual machine: nothing can be run.
        env->ExceptionClear();
        run_report_error("cannot obtain the configuration path");
        return 0;
    }
    try {
        RunOptions options;
        options.seed = run_seed_from_env();
        run_driver(chars, options);
    } catch (...) {
        run_report_error("the run ended with an unexpected failure");
    }
    env->ReleaseStringUTFChars(path, chars);
    return 0;
}
