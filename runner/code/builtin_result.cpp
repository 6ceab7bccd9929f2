/*
 * Builds string results for builtins, either in place through TextResult, whose destructor frees
 * text that Finish never handed over, or by copying through Result_SetText.
 */
#include "runner/code/builtin_result.h"

#include <cstring>

#include "runner/core/memory.h"

TextResult::TextResult(size_t bytes)
{
    record_ = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    if (!record_) return;
    record_->text = static_cast<char*>(MEM_ALLOC(bytes + 1));
    record_->length = 0;
    record_->count = 1;
}

TextResult::~TextResult()
{
    if (!record_) return;
    MEM_FREE(record_->text);
    MEM_FREE(record_);
}

void TextResult::Finish(Value* result)
{
    SharedString* r = record_;
    // Ownership leaves this object here, so the destructor cannot free what the result holds.
    record_ = nullptr;
    if (r) r->length = r->text ? int32_t(std::strlen(r->text)) : 0;
    if (Value_NeedsFree(result)) Value_Free(result);
    result->i64 = 0;
    result->str = r;
    result->flags = 0;
    result->kind = KIND_STRING;
}

void Result_SetText(Value* result, const char* text) { Value_SetString(result, text ? text : ""); }
