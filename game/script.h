// The helpers compiled game code is written with, so that an event reads
// like the script it stands for:
//
//     void tsl_Object_player_Step_0(CInstance* self_, CInstance* other_)
//     {
//         Script s(self_, other_, __func__);
//         s.my(muteki) -= 1;
//         if (s.my(hit_flag) == 0 && s.my(enable_flag)) s.add_vspeed(-10000);
//         s.set_speed(s.call(fn_min, s.my(speed_high), s.speed()));
//         for (CInstance* item : s.with(obj::item_base)) s.my(magnet) = 1;
//     }
//
// - Val is a script value: arithmetic and comparison keep the script's rules
//   (numbers equal within the comparison epsilon, a number before any other
//   kind, truth above 0.5, the operators' kind errors).
// - Var names a game variable by the slot the manifest gave it: s.my(v) on
//   self, s.global(v), s.of(target, v) on the first instance a target names,
//   s.on(instance).my(v) on any instance.
// - Builtin variables go by the code table's records, s.builtin(var_room);
//   builtin functions by its function records, s.call(fn_round, x).
// - Instance fields have typed accessors (s.x(), s.set_speed(4)) whose
//   setters keep the instance consistent.
// - Scripts are called directly, s.script(tsl_Script_play_se, 3); inside a
//   script, Script s(self_, other_, __func__, result_, argc_, args_) gives
//   s.argument(i), s.argument_count(), s.argument_or(i, fallback), s.ret(v).
// - The keyboard is read directly: IO_KeyboardCheck(vk) is keyboard_check.
// - So are the settings: Ini_Open(name) and Ini_ReadReal(section, key, def).
// - Ready-made actions are plain calls on the instance: Action_SetAlarm(self,
//   30, 0), Action_CreateInstance(self, obj::shot, 0, -8) (relative between
//   Action_SetRelative(1) and Action_SetRelative(0)), Action_DestroySelf(self),
//   Action_NextRoom(), Action_PlaySound(snd, 0), Instance_Change(self, obj, 1)
//   and Game_End().
// - `with` is a loop: for (CInstance* it : s.with(target)) { ... } runs with
//   s.self and s.other switched and puts them back after, also on break.
//
// - Game_CallHook, when set (only the play harness sets it), sees every
//   builtin call that game code makes, before the call.
//
// Each Script links its function's frame into the call stack that error
// reports print, and unlinks it when the function returns.
#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/operators.h"
#include "runner/code/script_calls.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/ds/value_compare.h"
#include "runner/extension/extension_call.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/core/io.h"
#include "runner/io/ini.h"
#include "runner/library/math_functions.h"
#include "runner/library/misc_functions.h"
#include "runner/library/actions.h"
#include "runner/text/text.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/code/codetable.h"
#include "runner/run/function_game.h"
#include "runner/sprite/sprite.h"

// The builtin calls of game code, as they are made: name, argument count,
// arguments. Null in the game itself.
inline void (*Game_CallHook)(const char* name, int32_t argc, Value** args) = nullptr;

// ---------------------------------------------------------------------------
// Values

class Val {
public:
    Val() { Value_SetUndefined(&v_); }
    Val(double d) { SetNumber(d); }
    Val(int i) { SetNumber(double(i)); }
    Val(bool b)
    {
        v_.real = b ? 1.0 : 0.0;
        v_.flags = 0;
        v_.kind = KIND_BOOL;
    }
    Val(const char* text)
    {
        Value_SetUndefined(&v_);
        Value_SetString(&v_, text);
    }
    explicit Val(const Value& v) { Value_Copy(&v_, &v); }
    // A 64-bit integer value, as int64() makes it.
    static Val int64(int64_t i)
    {
        Val out;
        out.v_.i64 = i;
        out.v_.flags = 0;
        out.v_.kind = KIND_INT64;
        return out;
    }
    Val(const Val& o) { Value_Copy(&v_, &o.v_); }
    Val& operator=(const Val& o)
    {
        Value_Assign(&v_, &o.v_);
        return *this;
    }
    ~Val()
    {
        if (Value_NeedsFree(&v_)) Value_Free(&v_);
    }

    Value* get() { return &v_; }
    const Value* get() const { return &v_; }
    uint32_t kind() const { return Value_Kind(&v_); }
    bool is_string() const { return kind() == KIND_STRING; }
    bool is_undefined() const { return kind() == KIND_UNDEFINED; }
    // A number, 32- or 64-bit integer or bool: the kinds a number can equal.
    bool is_number() const
    {
        const uint32_t k = kind();
        return k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
    }

    double real() const { return Value_ToReal(mut()); }
    int64_t i64() const { return Value_ToInt64(mut()); }
    int32_t i32() const { return Value_ToInt32(mut()); }
    explicit operator bool() const { return Value_ToBool(mut()); }
    // The text of a string value; null for other kinds.
    const char* text() const { return is_string() && v_.str ? v_.str->text : nullptr; }

    Val& operator+=(const Val& r) { return Apply(Value_AddAssign, r); }
    Val& operator-=(const Val& r) { return Apply(Value_SubAssign, r); }
    Val& operator*=(const Val& r) { return Apply(Value_MulAssign, r); }
    Val& operator/=(const Val& r) { return Apply(Value_DivAssign, r); }
    Val& operator%=(const Val& r) { return Apply(Value_ModAssign, r); }

private:
    void SetNumber(double d)
    {
        v_.real = d;
        v_.flags = 0;
        v_.kind = KIND_NUMBER;
    }
    Value* mut() const { return const_cast<Value*>(&v_); }
    Val& Apply(Value* (*op)(Value*, Value*), const Val& r)
    {
        Val right(r);  // the operator may read its right side as the left changes
        op(&v_, right.get());
        return *this;
    }
    Value v_;
};

inline Val operator+(Val a, const Val& b) { return a += b; }
inline Val operator-(Val a, const Val& b) { return a -= b; }
inline Val operator*(Val a, const Val& b) { return a *= b; }
inline Val operator/(Val a, const Val& b) { return a /= b; }
inline Val operator%(Val a, const Val& b) { return a %= b; }
inline Val operator-(const Val& a) { return a.kind() == KIND_NUMBER ? Val(-a.get()->real) : Val(0) - a; }

// Comparisons keep the script's rules (Value_ScriptOrder) with the comparison
// epsilon: numbers within it are equal, texts compare byte by byte, and a
// pair of kinds that do not meet (a number and an undefined value) is only
// unequal.
inline ValueOrder Val_Order(const Val& a, const Val& b) { return Value_ScriptOrder(a.get(), b.get(), MathEpsilon); }
inline bool operator==(const Val& a, const Val& b) { return Val_Order(a, b) == VALUE_EQUAL; }
inline bool operator<(const Val& a, const Val& b) { return Val_Order(a, b) == VALUE_LESS; }
inline bool operator<=(const Val& a, const Val& b)
{
    const ValueOrder o = Val_Order(a, b);
    return o == VALUE_LESS || o == VALUE_EQUAL;
}
inline bool operator>(const Val& a, const Val& b) { return Val_Order(a, b) == VALUE_GREATER; }
inline bool operator>=(const Val& a, const Val& b)
{
    const ValueOrder o = Val_Order(a, b);
    return o == VALUE_GREATER || o == VALUE_EQUAL;
}

// ---------------------------------------------------------------------------
// Variables

// A game variable: the slot the manifest gave its name.
struct Var {
    int32_t slot;
};

// One element of an array variable.
class ElementRef {
public:
    ElementRef(Value* cell, int32_t index) : cell_(cell), index_(index) {}
    operator Val() const
    {
        Val out;
        if (cell_) Value_ReadIndexed(out.get(), cell_, index_);
        return out;
    }
    ElementRef& operator=(const Val& v)
    {
        if (cell_) Value_WriteIndexed(cell_, v.get(), index_);
        return *this;
    }
    ElementRef& operator=(const ElementRef& o) { return *this = Val(o); }
    ElementRef& operator+=(const Val& v) { return *this = Val(*this) + v; }
    ElementRef& operator-=(const Val& v) { return *this = Val(*this) - v; }

private:
    Value* cell_;
    int32_t index_;
};

// A variable's cell. Reading gives a Val; writing keeps the array owner rule.
class Ref {
public:
    explicit Ref(Value* cell) : cell_(cell) {}
    operator Val() const { return cell_ ? Val(*cell_) : Val(); }
    Ref& operator=(const Val& v)
    {
        if (cell_) Value_WriteIndexed(cell_, v.get(), ARRAY_INDEX_NONE);
        return *this;
    }
    Ref& operator=(const Ref& o) { return *this = Val(o); }
    Ref& operator+=(const Val& v) { return Apply(Value_AddAssign, v); }
    Ref& operator-=(const Val& v) { return Apply(Value_SubAssign, v); }
    Ref& operator*=(const Val& v) { return Apply(Value_MulAssign, v); }
    Ref& operator/=(const Val& v) { return Apply(Value_DivAssign, v); }
    Ref& operator%=(const Val& v) { return Apply(Value_ModAssign, v); }
    explicit operator bool() const { return bool(Val(*this)); }
    double real() const { return Val(*this).real(); }
    int32_t i32() const { return Val(*this).i32(); }
    ElementRef operator[](int32_t i) const { return ElementRef(cell_, i); }
    ElementRef at(int32_t row, int32_t column) const { return ElementRef(cell_, Array_PackIndex(row, column)); }
    Value* cell() const { return cell_; }

private:
    Ref& Apply(Value* (*op)(Value*, Value*), const Val& v)
    {
        if (!cell_) return *this;
        Val right(v);
        op(cell_, right.get());
        return *this;
    }
    Value* cell_;
};

// A variable read and written through a target: one instance directly (self,
// other), or -3, an object index or an id, as compiled code reaches them.
class TargetRef {
public:
    TargetRef(int32_t target, int32_t slot) : direct_(nullptr), target_(target), slot_(slot) {}
    TargetRef(CInstance* direct, int32_t slot) : direct_(direct), target_(0), slot_(slot) {}
    operator Val() const
    {
        Val out;
        if (direct_) Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(direct_, slot_), ARRAY_INDEX_NONE);
        else Variable_GetSlotOnTarget(target_, slot_, ARRAY_INDEX_NONE, out.get());
        return out;
    }
    TargetRef& operator=(const Val& v)
    {
        Val copy(v);
        if (direct_) Value_WriteIndexed(QXObjectBase_GetVarSlot(direct_, slot_), copy.get(), ARRAY_INDEX_NONE);
        else Variable_SetSlotOnTarget(target_, slot_, ARRAY_INDEX_NONE, copy.get());
        return *this;
    }
    TargetRef& operator=(const TargetRef& o) { return *this = Val(o); }
    TargetRef& operator+=(const Val& v) { return *this = Val(*this) + v; }
    TargetRef& operator-=(const Val& v) { return *this = Val(*this) - v; }
    explicit operator bool() const { return bool(Val(*this)); }

private:
    CInstance* direct_;
    int32_t target_;
    int32_t slot_;
};

// A builtin variable of an instance by its code-table record.
class BuiltinRef {
public:
    BuiltinRef(CInstance* instance, const VariableRef& ref, int32_t index)
        : instance_(instance), ref_(ref), index_(index)
    {
    }
    operator Val() const
    {
        Val out;
        Variable_Get(instance_, ref_.id, index_, out.get());
        return out;
    }
    BuiltinRef& operator=(const Val& v)
    {
        Val copy(v);
        Variable_Set(instance_, ref_.id, index_, copy.get());
        return *this;
    }
    BuiltinRef& operator=(const BuiltinRef& o) { return *this = Val(o); }
    BuiltinRef& operator+=(const Val& v) { return *this = Val(*this) + v; }
    BuiltinRef& operator-=(const Val& v) { return *this = Val(*this) - v; }
    explicit operator bool() const { return bool(Val(*this)); }

private:
    CInstance* instance_;
    const VariableRef& ref_;
    int32_t index_;
};

// A number argument of the typed accessors: a number, or anything that reads
// as a value, converted as the builtin variables convert it.
struct Num {
    double value;
    Num(double d) : value(d) {}
    Num(int i) : value(i) {}
    Num(const Val& v) : value(VarConv_Number(v.get())) {}
    template <typename T, typename = std::enable_if_t<std::is_class_v<T> && std::is_convertible_v<const T&, Val>>>
    Num(const T& v) : Num(Val(v))
    {
    }
};

// ---------------------------------------------------------------------------
// Instances

// Typed accessors of an instance's builtin fields, with the builtin
// variables' conversions: floats narrow to single precision, setters go
// through the instance's operations.
template <typename Derived>
class InstanceFields {
public:
    Ref my(Var v) const
    {
        CInstance* i = me();
        return Ref(i ? QXObjectBase_GetVarSlot(i, v.slot) : nullptr);
    }

    int32_t id() const { return me()->id; }
    int32_t object_index() const { return me()->object_index; }

    double x() const { return me()->x; }
    double y() const { return me()->y; }
    void set_x(Num v) const { CInstance_SetPosition(me(), float(v.value), me()->y); }
    void set_y(Num v) const { CInstance_SetPosition(me(), me()->x, float(v.value)); }
    void set_position(Num x, Num y) const { CInstance_SetPosition(me(), float(x.value), float(y.value)); }
    double xstart() const { return me()->xstart; }
    double ystart() const { return me()->ystart; }
    double xprevious() const { return me()->xprevious; }
    double yprevious() const { return me()->yprevious; }

    double hspeed() const { return me()->hspeed; }
    double vspeed() const { return me()->vspeed; }
    double speed() const { return me()->speed; }
    double direction() const { return me()->direction; }
    void set_hspeed(Num v) const { CInstance_SetHspeed(me(), float(v.value)); }
    void set_vspeed(Num v) const { CInstance_SetVspeed(me(), float(v.value)); }
    void set_speed(Num v) const { CInstance_SetSpeed(me(), float(v.value)); }
    void set_direction(Num v) const { CInstance_SetDirection(me(), float(v.value)); }
    void add_hspeed(Num d) const { set_hspeed(double(me()->hspeed) + d.value); }
    void add_vspeed(Num d) const { set_vspeed(double(me()->vspeed) + d.value); }
    void motion_add(Num direction, Num amount) const
    {
        CInstance_AddMotion(me(), float(direction.value), float(amount.value));
    }
    double friction() const { return me()->friction; }
    double gravity() const { return me()->gravity; }
    double gravity_direction() const { return me()->gravity_direction; }
    void set_friction(Num v) const { me()->friction = float(v.value); }
    void set_gravity(Num v) const { me()->gravity = float(v.value); }
    void set_gravity_direction(Num v) const { me()->gravity_direction = float(v.value); }

    int32_t sprite_index() const { return me()->sprite_index; }
    void set_sprite_index(const Val& v) const { CInstance_SetSprite(me(), v.i32()); }
    int32_t mask_index() const { return me()->mask_index; }
    void set_mask_index(Num v) const { CInstance_SetMaskIndex(me(), VarConv_SingleRounded(v.value)); }
    double image_index() const { return me()->image_index; }
    void set_image_index(Num v) const { me()->image_index = float(v.value); }
    double image_speed() const { return me()->image_speed; }
    void set_image_speed(Num v) const { me()->image_speed = float(v.value); }
    int32_t image_number() const { return CInstance_GetImageNumber(me()); }
    double image_xscale() const { return me()->image_xscale; }
    double image_yscale() const { return me()->image_yscale; }
    double image_angle() const { return me()->image_angle; }
    void set_image_xscale(Num v) const { CInstance_SetImageXScale(me(), float(v.value)); }
    void set_image_yscale(Num v) const { CInstance_SetImageYScale(me(), float(v.value)); }
    void set_image_angle(Num v) const { CInstance_SetImageAngle(me(), float(v.value)); }
    double image_alpha() const { return me()->image_alpha; }
    void set_image_alpha(Num v) const { me()->image_alpha = float(v.value); }
    // In script colour order (0xBBGGRR).
    double image_blend() const { return InstanceVar_GetImageBlend(me()); }
    void set_image_blend(Num v) const { InstanceVar_SetImageBlend(me(), v.value); }

    double depth() const { return me()->depth; }
    // Re-sorted into the room list when the pass ends.
    void set_depth(Num v) const { InstanceVar_SetDepth(me(), v.value); }
    bool visible() const { return me()->visible; }
    bool solid() const { return me()->solid; }
    bool persistent() const { return me()->persistent; }
    void set_visible(Num v) const { me()->visible = VarConv_FlagFromNonZero(v.value); }
    void set_solid(Num v) const { me()->solid = VarConv_FlagFromNonZero(v.value); }
    void set_persistent(Num v) const { me()->persistent = VarConv_FlagFromNonZero(v.value); }

    // Alarms 0..11; any other index addresses alarm 0, as alarm[i] does.
    int32_t alarm(int32_t i) const { return me()->alarm[InstanceVar_AlarmIndex(i)]; }
    void set_alarm(int32_t i, Num v) const { InstanceVar_SetAlarm(me(), i, v.value); }

    int32_t bbox_left() const { return Box()->bbox_left; }
    int32_t bbox_top() const { return Box()->bbox_top; }
    int32_t bbox_right() const { return Box()->bbox_right; }
    int32_t bbox_bottom() const { return Box()->bbox_bottom; }

private:
    CInstance* me() const { return static_cast<const Derived*>(this)->instance(); }
    CInstance* Box() const
    {
        CInstance_RefreshBoundingBox(me());
        return me();
    }
};

// Any instance, for reading and writing its fields and variables.
class Inst : public InstanceFields<Inst> {
public:
    explicit Inst(CInstance* instance) : instance_(instance) {}
    CInstance* instance() const { return instance_; }

private:
    CInstance* instance_;
};

// ---------------------------------------------------------------------------
// The script context of one compiled function

class Script : public InstanceFields<Script> {
public:
    // An event, moment or creation code.
    Script(CInstance* self_, CInstance* other_, const char* name) : self(self_), other(other_)
    {
        frame_ = {g_ScriptFrameHead, name, 0};
        g_ScriptFrameHead = &frame_;
    }
    // A script, with its result and arguments.
    Script(CInstance* self_, CInstance* other_, const char* name, Value* result, int argc, Value** args)
        : Script(self_, other_, name)
    {
        result_ = result;
        argc_ = argc < 0 ? 0 : argc;
        args_ = args;
    }
    ~Script() { g_ScriptFrameHead = frame_.previous; }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    CInstance* self;
    CInstance* other;
    CInstance* instance() const { return self; }

    Inst on(CInstance* instance) const { return Inst(instance); }
    Ref global(Var v) const { return Ref(g_GlobalObject ? QXObjectBase_GetVarSlot(g_GlobalObject, v.slot) : nullptr); }
    // The variable of the first instance a target names: self (-1), other
    // (-2), the room's first (-3), an object's first, an id.
    TargetRef of(int32_t target, Var v) const
    {
        if (target == kTargetSelf && self) return TargetRef(self, v.slot);
        if (target == kTargetOther && other) return TargetRef(other, v.slot);
        return TargetRef(target, v.slot);
    }
    BuiltinRef builtin(const VariableRef& ref, int32_t index = ARRAY_INDEX_NONE) const
    {
        return BuiltinRef(self, ref, index);
    }

    // A builtin function through its code-table record.
    template <typename... A>
    Val call(const FunctionRef& f, const A&... args) const
    {
        Val result;
        if (f.id >= kFunctionIdExtensionBase) {
            CallExtension(f, result, args...);
            return result;
        }
        if (f.id < 0 || f.id >= Builtin_Count()) {
            VM_Error("%s is not a builtin function this runner has", f.name ? f.name : "<unnamed>");
            return result;
        }
        if constexpr (sizeof...(A) == 0) {
            if (Game_CallHook) Game_CallHook(f.name, 0, nullptr);
            VM_CallBuiltinById(self, other, result.get(), 0, f.id, nullptr);
        } else {
            Val values[] = {Val(args)...};
            Value* pointers[sizeof...(A)];
            for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
            if (Game_CallHook) Game_CallHook(f.name, int32_t(sizeof...(A)), pointers);
            VM_CallBuiltinById(self, other, result.get(), int32_t(sizeof...(A)), f.id, pointers);
        }
        return result;
    }

    // An extension function: its id is 500000 + the extension id.
    template <typename... A>
    void CallExtension(const FunctionRef& f, Val& result, const A&... args) const
    {
        Val values[sizeof...(A) + 1] = {Val(args)...};
        // A shallow view: the values keep ownership.
        Value block[sizeof...(A) + 1];
        for (size_t k = 0; k < sizeof...(A); ++k) block[k] = *values[k].get();
        if (!Extension_Call(f.id - kFunctionIdExtensionBase, int32_t(sizeof...(A)), block, result.get()))
            VM_Error("%s is not an extension function this game has", f.name ? f.name : "<unnamed>");
    }

    // A compiled script, called directly with this self and other.
    template <typename... A>
    Val script(ScriptBody* body, const A&... args) const
    {
        Val result;
        if constexpr (sizeof...(A) == 0) {
            body(self, other, result.get(), 0, nullptr);
        } else {
            Val values[] = {Val(args)...};
            Value* pointers[sizeof...(A)];
            for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
            body(self, other, result.get(), int32_t(sizeof...(A)), pointers);
        }
        return result;
    }

    // ---- inside a script ----
    int argument_count() const { return argc_; }
    Ref argument(int i) const
    {
        if (i < 0 || i >= argc_) {
            VM_Error("illegal access of argument, argument is not provided to script");
            return Ref(nullptr);
        }
        return Ref(args_[i]);
    }
    // A trailing argument the caller may leave out.
    Val argument_or(int i, const Val& fallback) const { return i >= 0 && i < argc_ ? Val(*args_[i]) : fallback; }
    void ret(const Val& v) const
    {
        if (result_) Value_Assign(result_, v.get());
    }

    // ---- with ----
    class WithLoop {
    public:
        WithLoop(CInstance** self, CInstance** other, int32_t target) : self_(self), other_(other)
        {
            passes_ = With_Begin(&it_, self, other, target);
        }
        ~WithLoop() { With_End(&it_, self_, other_); }
        WithLoop(const WithLoop&) = delete;
        WithLoop& operator=(const WithLoop&) = delete;

        struct End {};
        class Iterator {
        public:
            explicit Iterator(WithLoop* loop) : loop_(loop) {}
            CInstance* operator*() const { return *loop_->self_; }
            Iterator& operator++()
            {
                if (!With_Next(&loop_->it_, loop_->self_, loop_->other_)) loop_ = nullptr;
                return *this;
            }
            bool operator!=(End) const { return loop_ != nullptr; }

        private:
            WithLoop* loop_;
        };
        Iterator begin() { return Iterator(passes_ > 0 ? this : nullptr); }
        End end() const { return {}; }

    private:
        WithIterator it_;
        CInstance** self_;
        CInstance** other_;
        int32_t passes_;
    };
    WithLoop with(int32_t target) { return WithLoop(&self, &other, target); }

    // ---- events ----
    // The parent's version of the event being performed.
    void event_inherited() const { Event_PerformInherited(self, other); }
    // User event n of self's object (through its parents), self and other kept.
    void event_user(int32_t n) const { Event_PerformUser(self, other, n); }

private:
    ScriptFrame frame_;
    Value* result_ = nullptr;
    int argc_ = 0;
    Value** args_ = nullptr;
};
