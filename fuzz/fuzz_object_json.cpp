// Feeds arbitrary texts to the script JSON.parse with objects as values: a
// text either throws one of its errors or gives a value that writes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"

// One text is taken through a full life of the script runtime: name tables, global object and
// libraries are set up, the text is parsed, an accepted value is written back, and everything is
// torn down again. The setup runs for each input because the teardown at the end removes it. The
// globals set first put errors into catching mode, so a refused text shows up as a pending
// exception.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    g_MainConsole = &quiet;
    if (size > (1 << 16)) return 0;
    Error_Catching = true;
    ObjectsAsValues = true;
    g_InstanceSlotCount = 8;
    Variable_InitNameTables(0, 0);
    g_GlobalObject = QXObjectBase_Allocate(8, KIND_UNSET, false);
    JS_SetupLibraries();

    const std::string text(reinterpret_cast<const char*>(bytes), size);
    Value arg, result;
    Value_SetUndefined(&arg);
    Value_SetString(&arg, text.c_str());
    Value_SetUndefined(&result);
    JS_JSON_Parse(&result, nullptr, nullptr, 1, &arg);
    Value_Free(&arg);
    if (JS_ExceptionPending) {
        // A parse that throws must leave its result as it was set before the call, undefined.
        if (Value_Kind(&result) != KIND_UNDEFINED) std::abort();
        JS_ClearPendingException();
    } else {
        Value written;
        Value_SetUndefined(&written);
        JS_JSON_Stringify(&written, nullptr, nullptr, 1, &result);
        if (Value_Kind(&written) != KIND_STRING) std::abort();
        Value_Free(&written);
    }
    if (Value_NeedsFree(&result)) Value_Free(&result);
    GC_FreeAllObjects();
    QXObjectBase_FreePool();
    ObjectSlotTable_Free();
    Variable_FreeNameTables();
    return 0;
}
