// Without the runtime object model a thrown script error cannot be caught by
// script code: it is reported as the frame's error.
#include "runner/code/vm.h"
#include "runner/code/vm_objectmodel.h"

void JS_ThrowReferenceError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }
void JS_ThrowTypeError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }
