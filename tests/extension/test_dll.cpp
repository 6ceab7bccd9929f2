// Defining and calling functions of a native library: every argument shape,
// the limits, results, lookups by decorated name, freeing and switching calls
// off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "extension/dll_fixture.h"
#include "runner/core/options.h"

namespace {

// Exercises the external-call builtins on the probe library, whose functions record the arguments
// that reached them. A typical test defines a function, calls it through the returned id and
// compares the record: a text result is the record itself, while a real result is 1000 plus its
// length, with the text fetched through Arrived. RealText uses the library's own %g format, so
// expected and recorded numbers are spelled alike. Refused definitions give -1, and the tests for
// them also look for the console message.
std::string RealText(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "d%g", d);
    return text;
}

using ExternalCalls = DllFixture;

// Up to four arguments of either kind with either result: 62 shapes, each a
// function of its own in the library that reports what arrived.
TEST_F(ExternalCalls, EveryMixedShapeArrivesInOrder)
{
    int shapes = 0;
    for (int count = 0; count <= 4; ++count) {
        // Each bit of the mask picks the kind of one argument, so the counts 0 to 4 give 1 + 2 + 4
        // + 8 + 16 = 31 combinations, doubled by the two result kinds.
        for (unsigned mask = 0; mask < (1u << count); ++mask) {
            for (const bool textResult : {false, true}) {
                std::string name = std::string("mix_") + (textResult ? "t" : "r");
                if (count > 0) name += "_";
                std::vector<double> kinds;
                std::vector<Value> args;
                std::string expected;
                for (int i = 0; i < count; ++i) {
                    // Bit 0 is the first argument: count 3 with mask 5 (binary 101) gives "sds",
                    // so the real-result function is mix_r_sds.
                    const bool text = (mask >> i) & 1u;
                    name += text ? "s" : "d";
                    kinds.push_back(text ? 1 : 0);
                    if (!expected.empty()) expected += " ";
                    if (text) {
                        const std::string value = "a" + std::to_string(i);
                        args.push_back(Str(value.c_str()));
                        expected += "s" + value;
                    } else {
                        // The value depends on the position (1.5, 3.75, 6, 8.25), as the texts a0
                        // to a3 do, so swapped arguments show up.
                        args.push_back(Num(1.5 + i * 2.25));
                        expected += RealText(1.5 + i * 2.25);
                    }
                }
                SCOPED_TRACE(name);
                const double id = Define(name, kinds, textResult ? 1 : 0);
                ASSERT_GE(id, 0);
                const Outcome o = CallId(id, std::move(args));
                if (textResult) {
                    EXPECT_EQ(o.kind, uint32_t(KIND_STRING));
                    EXPECT_EQ(o.text, expected);
                } else {
                    EXPECT_EQ(o.kind, uint32_t(KIND_NUMBER));
                    // For count 2 and mask 2 the record is "d1.5 sa1", 8 characters long, so the
                    // result is 1008.
                    EXPECT_EQ(o.real, 1000.0 + double(expected.size()));
                    // The length alone would miss swapped arguments of equal width. Reading the
                    // record does not clear it, since probe_arrived skips the library's Begin.
                    EXPECT_EQ(Arrived(), expected);
                }
                ++shapes;
            }
        }
    }
    EXPECT_EQ(shapes, 62);
    EXPECT_TRUE(exits().empty());
}

// Five to sixteen reals, with either result kind.
TEST_F(ExternalCalls, FiveToSixteenRealsArriveInOrder)
{
    // On the usual 64-bit Unix calling conventions the first eight doubles travel in registers and
    // the rest on the stack, so counts above eight cover both.
    for (int count = 5; count <= 16; ++count) {
        std::string expected;
        for (int i = 0; i < count; ++i) expected += (i ? " " : "") + RealText(i * 10 + 0.25);
        for (const bool textResult : {false, true}) {
            const std::string name = std::string(textResult ? "reals_t" : "reals_r") + std::to_string(count);
            SCOPED_TRACE(name);
            // Kind 0 stands for a real, so the zero-filled vector declares all the arguments as
            // numbers.
            const double id = Define(name, std::vector<double>(size_t(count), 0), textResult ? 1 : 0);
            ASSERT_GE(id, 0);
            std::vector<Value> args;
            for (int i = 0; i < count; ++i) args.push_back(Num(i * 10 + 0.25));
            const Outcome o = CallId(id, std::move(args));
            if (textResult) {
                EXPECT_EQ(o.text, expected);
            } else {
                EXPECT_EQ(o.real, 1000.0 + double(expected.size()));
                EXPECT_EQ(Arrived(), expected);
            }
        }
    }
}

// The numbered forms fix the count: define N and call N agree with the
// general forms.
TEST_F(ExternalCalls, NumberedFormsDefineAndCall)
{
    // The kinds stay empty from five arguments on, because those forms take only the result kind
    // after the function's name.
    struct Case {
        const char* define;
        std::vector<double> kinds;  // given to the mixed forms
        const char* function;
        double resultKind;
        const char* call;
        std::vector<double> reals;
        const char* expected;
    };
    const Case cases[] = {
        {"external_define0", {}, "mix_t", 1, "external_call0", {}, ""},
        {"external_define1", {0}, "mix_t_d", 1, "external_call1", {2}, "d2"},
        {"external_define2", {0, 0}, "mix_t_dd", 1, "external_call2", {2, 3}, "d2 d3"},
        {"external_define3", {0, 0, 0}, "mix_t_ddd", 1, "external_call3", {2, 3, 4}, "d2 d3 d4"},
        {"external_define4", {0, 0, 0, 0}, "mix_t_dddd", 1, "external_call4", {2, 3, 4, 5}, "d2 d3 d4 d5"},
        {"external_define5", {}, "reals_t5", 1, "external_call5", {1, 2, 3, 4, 5}, "d1 d2 d3 d4 d5"},
        {"external_define6", {}, "reals_t6", 1, "external_call6", {1, 2, 3, 4, 5, 6}, "d1 d2 d3 d4 d5 d6"},
        {"external_define7", {}, "reals_t7", 1, "external_call7", {1, 2, 3, 4, 5, 6, 7}, "d1 d2 d3 d4 d5 d6 d7"},
        {"external_define8", {}, "reals_t8", 1, "external_call8", {1, 2, 3, 4, 5, 6, 7, 8},
         "d1 d2 d3 d4 d5 d6 d7 d8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.define);
        std::vector<Value> define = {Str(kLibrary), Str(c.function)};
        for (double k : c.kinds) define.push_back(Num(k));
        // The result kind comes last here, whereas external_define takes it ahead of the count and
        // the argument kinds.
        define.push_back(Num(c.resultKind));
        const Outcome id = Call(c.define, std::move(define));
        ASSERT_GE(id.real, 0);
        std::vector<Value> call = {Num(id.real)};
        for (double r : c.reals) call.push_back(Num(r));
        EXPECT_EQ(Call(c.call, std::move(call)).text, c.expected);
    }
    // A string kind in the mixed numbered form.
    const Outcome id = Call("external_define2", {Str(kLibrary), Str("mix_t_sd"), Num(1), Num(0), Num(1)});
    // Kinds 1, 0 declare a text and then a real, matching the "sd" in the function's name.
    EXPECT_EQ(Call("external_call2", {Num(id.real), Str("x"), Num(4)}).text, "sx d4");
}

TEST_F(ExternalCalls, TooManyArgumentsAndStringsAmongFiveAreRefused)
{
    // Starts with DLL_Define itself, which words its refusals differently from the builtin tested
    // further down. Seventeen is one past the limit, and all the kinds are numbers, so only the
    // count can be at fault.
    int32_t types[17] = {};
    EXPECT_EQ(DLL_Define(kLibrary, "reals_r16", 0, 17, types, 0), -1);
    EXPECT_NE(stdoutText().find("ERROR :: DLL_Define :: function reals_r16 has too many parameters (limit 16) - has 17\n"),
              std::string::npos)
        << stdoutText();
    // Makes the third of five arguments a text. The count is within 16, so this reaches the rule
    // that texts are allowed only up to four arguments.
    types[2] = 1;
    EXPECT_EQ(DLL_Define(kLibrary, "reals_r5", 0, 5, types, 0), -1);
    EXPECT_NE(stdoutText().find("ERROR :: DLL_Define :: function reals_r5 has more than 4 parameters and they are not "
                                "all numbers\n"),
              std::string::npos);

    struct Case {
        std::vector<double> kinds;
        const char* message;
    };
    const Case cases[] = {
        {std::vector<double>(17, 0), "DLL functions can have at most 16 arguments"},
        {{0, 0, 1, 0, 0}, "DLL functions with more than 4 arguments cannot have string arguments"},
    };
    for (const Case& c : cases) {
        // Captured output accumulates, so it is emptied first; otherwise a message left by an
        // earlier case could satisfy the search.
        stdoutText().clear();
        EXPECT_EQ(Define("reals_r5", c.kinds, 0), -1);
        EXPECT_NE(stdoutText().find(c.message), std::string::npos) << stdoutText();
    }
    // Counts that disagree with the list.
    stdoutText().clear();
    // Announces two arguments but lists only one kind.
    EXPECT_EQ(Call("external_define", {Str(kLibrary), Str("mix_r"), Num(0), Num(0), Num(2), Num(0)}).real, -1);
    EXPECT_NE(stdoutText().find("Wrong number of arguments to external_define()"), std::string::npos);
    stdoutText().clear();
    // Stops after the function's name, so even the count is missing.
    EXPECT_EQ(Call("external_define", {Str(kLibrary), Str("mix_r")}).real, -1);
    EXPECT_NE(stdoutText().find("Wrong number of arguments to external_define()"), std::string::npos);
    EXPECT_TRUE(exits().empty()) << "none of these is fatal";
}

TEST_F(ExternalCalls, UnknownNamesAndLibrariesFailTheDefinition)
{
    // The library itself loads here; only the name lookup fails, which has a message of its own.
    EXPECT_EQ(Define("no_such_function", {}, 0), -1);
    EXPECT_NE(stdoutText().find("Error defining an external function."), std::string::npos);

    stdoutText().clear();
    EXPECT_EQ(Call("external_define", {Str("/nonexistent/libnothing.so"), Str("f"), Num(0), Num(0), Num(0)}).real, -1);
    EXPECT_NE(stdoutText().find("LoadLibraryA failed with error code "), std::string::npos) << stdoutText();

    // A path longer than 1024 bytes is refused before anything is loaded.
    const std::string longPath = "/tmp/" + std::string(1100, 'x') + ".so";
    stdoutText().clear();
    // The path is 5 + 1100 + 3 = 1108 bytes long, and its refusal shows the same message as a
    // failed load.
    EXPECT_EQ(Call("external_define0", {Str(longPath.c_str()), Str("f"), Num(0)}).real, -1);
    EXPECT_NE(stdoutText().find("LoadLibraryA failed with error code "), std::string::npos);

    // A file that exists and is no library.
    char path[] = "/tmp/notlibXXXXXX";
    // mkstemp replaces the X's in place, so path names the real file from here on.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "plain text\n", 11), 11);
    close(fd);
    stdoutText().clear();
    EXPECT_EQ(Call("external_define0", {Str(path), Str("f"), Num(0)}).real, -1);
    EXPECT_NE(stdoutText().find("LoadLibraryA failed with error code "), std::string::npos);
    EXPECT_NE(stdoutText().find(path), std::string::npos) << "the loader's own text follows\n" << stdoutText();
    unlink(path);
}

TEST_F(ExternalCalls, TextResultsAreCopiedAtOnceAndNullGivesNoText)
{
    const double buffer = Define("probe_buffer", {}, 1);
    const double scribble = Define("probe_scribble", {}, 0);
    const double none = Define("probe_null", {}, 1);
    ASSERT_GE(buffer, 0);

    Value result;
    Value_SetUndefined(&result);
    // Calls DLL_Call directly to keep the result value alive across the next library call; Call
    // would have copied the text and freed the value already.
    DLL_Call(int32_t(buffer), 0, nullptr, &result);
    ASSERT_EQ(Value_Kind(&result), uint32_t(KIND_STRING));
    // Overwrites the very buffer probe_buffer returned, so a result that merely kept the pointer
    // would now read "scribbled".
    CallId(scribble, {});
    EXPECT_STREQ(result.str->text, "first") << "the library's later change does not show";
    Value_Free(&result);

    const Outcome o = CallId(none, {});
    EXPECT_EQ(o.kind, uint32_t(KIND_STRING));
    // hasText is what tells a null text from an empty one, as the outcome's text is empty in both
    // cases.
    EXPECT_FALSE(o.hasText);
}

TEST_F(ExternalCalls, ArgumentsAreConvertedToTheDeclaredKinds)
{
    // One function declares a real and the other a text; the declared kind decides what arrives,
    // not the kind of the value passed.
    const double real = Define("mix_t_d", {0}, 1);
    const double text = Define("mix_t_s", {1}, 1);
    EXPECT_EQ(CallId(real, {Str("12")}).text, "d12") << "a number in a text passes its value";
    EXPECT_EQ(CallId(text, {Num(12)}).text, "s-") << "a number passes no text";
    // The fixture builds only numbers and texts, so values of other kinds are filled in by hand.
    Value flag;
    flag.real = 1;
    flag.flags = 0;
    flag.kind = KIND_BOOL;
    EXPECT_EQ(CallId(real, {flag}).text, "d1");
    Value whole;
    whole.i64 = 0;
    whole.i32 = 41;
    whole.flags = 0;
    whole.kind = KIND_INT32;
    EXPECT_EQ(CallId(real, {whole}).text, "d41");
    Value undefined;
    Value_SetUndefined(&undefined);
    EXPECT_EQ(CallId(real, {undefined}).text, "d0");
}

TEST_F(ExternalCalls, WrongCountsUnknownIdsFreedLibrariesAndSwitchedOffCallsCallNothing)
{
    const double add = Define("mix_r_dd", {0, 0}, 0);
    ASSERT_GE(add, 0);
    // Reads the counter through the fixture's own handle, so it works even while calls are
    // switched off or after external_free. Reading it does not raise it.
    const int before = LibraryCalls();
    ASSERT_GE(before, 0);

    // A negative id gives -1, while an unknown id or a wrong count gives 0. mix_r_dd returns at
    // least 1000 when it runs, so neither can pass for a real result.
    struct Case {
        const char* what;
        double id;
        std::vector<double> args;
        double expected;
    };
    const Case cases[] = {
        {"one argument too few", add, {1}, 0},
        {"one too many", add, {1, 2, 3}, 0},
        {"an id never given", 9999, {1, 2}, 0},
        {"a negative id", -1, {1, 2}, -1},
        {"seventeen arguments", add, std::vector<double>(17, 1), 0},
    };
    for (const Case& c : cases) {
        std::vector<Value> args;
        for (double a : c.args) args.push_back(Num(a));
        const Outcome o = CallId(c.id, std::move(args));
        EXPECT_EQ(o.kind, uint32_t(KIND_NUMBER)) << c.what;
        EXPECT_EQ(o.real, c.expected) << c.what;
    }
    EXPECT_EQ(LibraryCalls(), before) << "nothing was called";

    // The switch is looked at when a call is made, not at definition: the same id works again as
    // soon as it is cleared.
    g_Options.extCallsOff = true;
    EXPECT_EQ(CallId(add, {Num(1), Num(2)}).real, 0);
    EXPECT_EQ(Call("external_call2", {Num(add), Num(1), Num(2)}).real, 0);
    g_Options.extCallsOff = false;
    EXPECT_EQ(LibraryCalls(), before) << "-ext calls nothing";
    // The record "d1 d2" is 5 characters long, hence 1005.
    EXPECT_EQ(CallId(add, {Num(1), Num(2)}).real, 1000 + 5);
    EXPECT_EQ(LibraryCalls(), before + 1);

    // Takes the library's path rather than an id, and the ids defined from it go dead with it.
    Call("external_free", {Str(kLibrary)});
    EXPECT_EQ(CallId(add, {Num(1), Num(2)}).real, 0);
    EXPECT_EQ(LibraryCalls(), before + 1) << "a freed library calls nothing";
    // Defining again loads it again; the old id stays dead.
    const double again = Define("mix_r_dd", {0, 0}, 0);
    // A script may still hold the old id, so it must not come to mean a function defined later,
    // even the same one.
    EXPECT_GT(again, add) << "ids are never reused";
    EXPECT_EQ(CallId(again, {Num(1), Num(2)}).real, 1000 + 5);
    EXPECT_EQ(CallId(add, {Num(1), Num(2)}).real, 0);
}

TEST_F(ExternalCalls, ADecoratedExportIsFoundByItsPlainName)
{
    // Confirms first that a plain lookup fails, so the definition below can succeed only through
    // the decorated name.
    ASSERT_EQ(dlsym(probe_, "probe_twice"), nullptr) << "the library exports only the decorated name";
    ASSERT_NE(dlsym(probe_, "_probe_twice@16"), nullptr);
    // Two reals of 8 bytes each make up the "@16" in the export's name.
    const double id = Define("probe_twice", {0, 0}, 0);
    ASSERT_GE(id, 0);
    // The function returns 2 * (3 + 4.5) = 15, which shows that both arguments reached it.
    EXPECT_EQ(CallId(id, {Num(3), Num(4.5)}).real, 15);
    EXPECT_EQ(Arrived(), "d3 d4.5");
    // The byte count follows the kinds: with a text the name would be "@12".
    EXPECT_EQ(Define("probe_twice", {0, 1}, 0), -1);
}

}  // namespace
