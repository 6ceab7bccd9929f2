// The resource builtins before the script ones: sprites, backgrounds, sounds
// and fonts read and changed at run time.
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/code/builtin_result.h"
#include "runner/library/resource_functions.h"
#include "runner/library/resource_table.h"
#include "runner/library/sprite_edit_functions.h"
#include "runner/core/runstate.h"
#include "runner/sprite/sprite_runtime.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/sound/audio.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"
#include "runner/text/runtime_font.h"

namespace {

// Lets scripts inspect, create, replace and delete sprites, backgrounds, sounds and fonts by
// index. Small lookup helpers turn an argument into a record or null, and the handlers answer null
// with a fixed fallback such as -1, 0 or an empty text. Sprite setters change the record first and
// refresh the instances' boxes afterwards. The four tables at the end pass through
// Resource_RegisterTable, which picks rows and argument counts by the game's header version and
// format, so those two globals must be set before registration.
CSprite* SpriteArg(const Value* args, int n = 0)
{
    const int32_t index = Arg_GetInt32(args, n);
    return Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
}

// Every integer getter answers -1 for a bad index.
template <int32_t (*Field)(const CSprite*)>
void F_SpriteGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Field is a template argument, so each getter in the table is its own function with the
    // builtin signature. A true value of -1, such as an origin of -1, looks the same to the script
    // as a bad index.
    const CSprite* s = SpriteArg(args);
    Result_SetReal(result, s ? Field(s) : -1);
}

// These readers use the pointer unchecked; F_SpriteGet calls them only with a sprite that exists.
int32_t FrameCount(const CSprite* s) { return s->frameCount; }
int32_t Width(const CSprite* s) { return s->width; }
int32_t Height(const CSprite* s) { return s->height; }
int32_t XOrigin(const CSprite* s) { return s->xorigin; }
int32_t YOrigin(const CSprite* s) { return s->yorigin; }
int32_t BBoxMode(const CSprite* s) { return s->bboxMode; }
int32_t BBoxLeft(const CSprite* s) { return s->bboxLeft; }
int32_t BBoxRight(const CSprite* s) { return s->bboxRight; }
int32_t BBoxTop(const CSprite* s) { return s->bboxTop; }
int32_t BBoxBottom(const CSprite* s) { return s->bboxBottom; }
int32_t Transparent(const CSprite* s) { return s->transparent; }
int32_t Smooth(const CSprite* s) { return s->smooth; }
int32_t Preload(const CSprite* s) { return s->preload; }
int32_t Precise(const CSprite* s) { return s->precise; }

void F_SpriteExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Sprite_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_SpriteGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    // Checked here so that a bad index gives a readable text; the background and font versions
    // leave that case to their own name lookups.
    Result_SetText(result, Sprite_Exists(index) ? Sprite_GetName(index) : "<undefined>");
}

void F_SpriteSetOffset(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->xorigin = Arg_GetInt32(args, 1);
    s->yorigin = Arg_GetInt32(args, 2);
    // The radius is computed from size and origin together, so it would be stale if only the
    // origin were stored.
    s->cullRadius = Sprite_CullRadius(s->width, s->height, s->xorigin, s->yorigin);
    // Comes last so that the instances are refreshed against the new origin. The other setters of
    // box, mode and precision keep the same order, and an added one should too.
    Sprite_RefreshInstanceBBoxes(Arg_GetInt32(args, 0));
}

void F_SpriteSetBBoxMode(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = SpriteArg(args);
    if (!s) return;
    CSprite_SetBBoxMode(s, Arg_GetInt32(args, 1));
    Sprite_RefreshInstanceBBoxes(Arg_GetInt32(args, 0));
}

// The script order is left, top, right, bottom. The edges are stored exactly as given, without
// sorting or clamping to the sprite's size, and bboxMode is left as it was.
void F_SpriteSetBBox(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->bboxLeft = Arg_GetInt32(args, 1);
    s->bboxTop = Arg_GetInt32(args, 2);
    s->bboxRight = Arg_GetInt32(args, 3);
    s->bboxBottom = Arg_GetInt32(args, 4);
    Sprite_RefreshInstanceBBoxes(Arg_GetInt32(args, 0));
}

void F_SpriteSetPrecise(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = SpriteArg(args);
    if (!s) return;
    // Reads a real number and not a truncated integer, so 0.3 turns precision on, while 0 and
    // negative values turn it off.
    const bool precise = Arg_GetReal(args, 1) > 0;
    // Only switching on is refused, and the sprite then stays unchanged; switching off needs no
    // masks and goes through.
    if (precise && s->kind == kSpriteVector && !s->masksReady) {
        Error_Report("sprite_set_precise: can't set precise collision on vector sprite with no collision masks "
                     "generated",
                     false);
        return;
    }
    CSprite_SetPrecise(s, precise);
    Sprite_RefreshInstanceBBoxes(Arg_GetInt32(args, 0));
}

// Stands behind the cache size names and sprite_get_tpe: the arguments are ignored and the answer
// is 0.
void F_Zero(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 0); }

// Backgrounds.

const CBackground* BackgroundArg(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    return Background_Exists(index) ? Background_Data(index) : nullptr;
}

void F_BackgroundExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Background_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_BackgroundGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // What a bad index answers is left to Background_GetName.
    Result_SetText(result, Background_GetName(Arg_GetInt32(args, 0)));
}

// Works like F_SpriteGet, with -1 for an index that does not exist.
template <int32_t (*Field)(const CBackground*)>
void F_BackgroundGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CBackground* b = BackgroundArg(args);
    Result_SetReal(result, b ? Field(b) : -1);
}

// The template accepts only functions of type int32_t(const CBackground*); these three wrappers
// have that exact type, whatever the getters they call return.
int32_t BgTransparent(const CBackground* b) { return CBackground_GetTransparent(b); }
int32_t BgSmooth(const CBackground* b) { return CBackground_GetSmooth(b); }
int32_t BgPreload(const CBackground* b) { return CBackground_GetPreload(b); }

// Destination comes first, source second. If either is missing, nothing happens and no error is
// reported, unlike replacing or deleting.
void F_BackgroundSetAlphaFrom(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t destination = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
    if (Background_Exists(destination) && Background_Exists(source))
        CBackground_SetAlphaFrom(Background_Data(destination), Background_Data(source));
}

// The older header's forms add a preload flag; the GEN8 forms preload.
bool PreloadArg(const Value* args, int32_t argc, int n) { return argc > n ? Arg_GetBool(args, n) : true; }

void F_BackgroundCreateColour(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The entry is added first because the create call fills an existing record; its index is then
    // the answer.
    const int32_t index = Background_AddEmpty();
    CBackground_CreateFromColour(Background_Data(index), Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                 uint32_t(Arg_GetInt32(args, 2)), PreloadArg(args, argc, 3));
    Result_SetReal(result, index);
}

// The same steps as for a plain colour, with two colours and one more number before the optional
// preload flag, which is therefore argument 5.
void F_BackgroundCreateGradient(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const int32_t index = Background_AddEmpty();
    CBackground_CreateGradient(Background_Data(index), Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                               uint32_t(Arg_GetInt32(args, 2)), uint32_t(Arg_GetInt32(args, 3)),
                               Arg_GetInt32(args, 4), PreloadArg(args, argc, 5));
    Result_SetReal(result, index);
}

void F_BackgroundAdd(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, Background_Add(Arg_GetString(args, 0), Arg_GetBool(args, 1), Arg_GetBool(args, 2),
                                          PreloadArg(args, argc, 3)));
}

// Writes the failure answer into result itself, so a caller that gets false must simply return.
bool BackgroundToReplace(const Value* args, Value* result)
{
    if (Background_Exists(Arg_GetInt32(args, 0))) return true;
    Error_Report("Trying to replace non-existing background.", false);
    Result_SetReal(result, 0);
    return false;
}

// The optional preload flag sits at position 4 here, one later than in background_add, because the
// index to replace comes first.
void F_BackgroundReplace(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (!BackgroundToReplace(args, result)) return;
    Result_SetReal(result, Background_Replace(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetBool(args, 2),
                                              Arg_GetBool(args, 3), PreloadArg(args, argc, 4)));
}

void F_BackgroundReplaceAlpha(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!BackgroundToReplace(args, result)) return;
    Result_SetReal(result, Background_ReplaceAlpha(Arg_GetInt32(args, 0), Arg_GetString(args, 1), true));
}

// Used by rows that are registered only for header 800 and later, so that scripts naming them
// still find a builtin; each call prints the notice and answers -1.
void F_Unsupported(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_MainConsole->Output("unsupported function");
    Result_SetReal(result, -1);
}

// Tells two failures apart only by the report: a missing background is reported, while a failed
// delete just answers 0.
void F_BackgroundDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Background_Exists(index)) {
        Error_Report("Trying to delete non-existing background.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Background_Delete(index) ? 1 : 0);
}

void F_BackgroundDuplicate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Background_Exists(index)) {
        Error_Report("Trying to duplicate non-existing background.", false);
        // The failure answer is -1 and not 0 as in background_delete, because success answers with
        // an index.
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, Background_Duplicate(index));
}

// Sets no result. The indices are not tested beforehand; a false return from Background_Assign is
// what triggers the report.
void F_BackgroundAssign(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Background_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        Error_Report("Error assigning a background.", false);
}

// Sounds: with the newer audio engine the legacy table is not used.

void F_SoundExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    // The engine is chosen on each call, so the same index is looked up in the table that is in
    // use at that moment.
    Result_SetReal(result, (g_AudioNewAudio ? Audio_Exists(index) : Sound_Exists(index)) ? 1 : 0);
}

void F_SoundGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (g_AudioNewAudio)
        Result_SetText(result, Audio_GetName(index).c_str());
    else
        Result_SetText(result, Sound_GetName(index));
}

const LegacySound* LegacyRecord(const Value* args)
{
    // Null under the newer engine, whatever the index, so sound_get_kind then answers -1 and
    // sound_get_preload 0.
    return g_AudioNewAudio ? nullptr : Sound_GetRecord(Arg_GetInt32(args, 0));
}

void F_SoundGetKind(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const LegacySound* s = LegacyRecord(args);
    Result_SetReal(result, s ? s->kind : -1);
}

void F_SoundGetPreload(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const LegacySound* s = LegacyRecord(args);
    // Groups as (s && s->preload) ? 1 : 0, so a missing record and a sound without preload both
    // answer 0.
    Result_SetReal(result, s && s->preload ? 1 : 0);
}

void F_SoundAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Under the newer engine this returns before result is written; sound_replace and sound_delete
    // do the same.
    if (g_AudioNewAudio) return;
    Result_SetReal(result, Sound_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2)));
}

void F_SoundReplace(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (g_AudioNewAudio) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // The existence test comes first, so Sound_Replace is not called for a missing sound. The
    // combined bool arrives as 1 or 0, and a missing sound is not reported here, unlike in
    // sound_delete.
    Result_SetReal(result, Sound_Exists(index) && Sound_Replace(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                                                Arg_GetBool(args, 3)));
}

void F_SoundDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (g_AudioNewAudio) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sound_Exists(index)) {
        Error_Report("Trying to delete non-existing sound.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Sound_Delete(index) ? 1 : 0);
}

// Accepts the call and leaves result untouched; used for sound_discard and sound_restore.
void F_Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}

// Fonts.

const CFontZK* FontArg(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    return Font_Exists(index) ? Font_Data(index) : nullptr;
}

void F_FontExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Font_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_FontGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, Font_GetName(Arg_GetInt32(args, 0)));
}

void F_FontGetFontName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    // Covers both a missing font and a font without a face name, so Result_SetText is not handed a
    // null pointer.
    Result_SetText(result, f && f->faceName ? f->faceName : "");
}

void F_FontGetSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    // A missing font answers size 0, whereas font_get_first and font_get_last below answer -1.
    Result_SetReal(result, f ? f->size : 0);
}

void F_FontGetBold(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    Result_SetReal(result, f && f->bold ? 1 : 0);
}

void F_FontGetItalic(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    Result_SetReal(result, f && f->italic ? 1 : 0);
}

void F_FontGetFirst(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    Result_SetReal(result, f ? f->first : -1);
}

void F_FontGetLast(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CFontZK* f = FontArg(args);
    Result_SetReal(result, f ? f->last : -1);
}

void F_FontAddEnableAA(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Any integer other than 0 switches antialiasing on. The setting belongs to the runtime fonts
    // as a whole and not to one font, so no index is taken.
    RuntimeFont_SetAntialias(Arg_GetInt32(args, 0) != 0);
}

void F_FontAddGetEnableAA(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, RuntimeFont_GetAntialias() ? 1 : 0);
}

// Passes its six arguments on in order and returns the answer of Font_Add unchanged, without a
// check of its own.
void F_FontAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Font_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2),
                                    Arg_GetBool(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

// n tells which argument holds the sprite: 0 when a font is added, 1 when one is replaced. Unlike
// BackgroundToReplace it does not touch result, so the caller must write the failure answer.
bool SpriteForFont(const Value* args, int n, const char* message)
{
    if (Sprite_Exists(Arg_GetInt32(args, n))) return true;
    Error_Report(message, false);
    return false;
}

void F_FontAddSprite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!SpriteForFont(args, 0, "Trying to create font from non-existing sprite.")) {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, Font_AddSprite(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2),
                                          Arg_GetInt32(args, 3)));
}

// Differs from font_add_sprite in the second argument, which is a text here and an integer there.
void F_FontAddSpriteExt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!SpriteForFont(args, 0, "Trying to create font from non-existing sprite.")) {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, Font_AddSpriteExt(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetBool(args, 2),
                                             Arg_GetInt32(args, 3)));
}

// A missing font is reported but the replacement is still tried; a missing
// sprite ends it.
bool ReplaceChecks(const Value* args)
{
    if (!Font_Exists(Arg_GetInt32(args, 0))) Error_Report("Trying to replace non-existing font.", false);
    return SpriteForFont(args, 1, "Trying to replace font from non-existing sprite.");
}

void F_FontReplaceSprite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // ReplaceChecks must stay on the left: it issues the reports, and its false keeps the
    // replacement from running with a missing sprite.
    const bool ok = ReplaceChecks(args) && Font_ReplaceSprite(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                              Arg_GetInt32(args, 2), Arg_GetBool(args, 3),
                                                              Arg_GetInt32(args, 4));
    Result_SetReal(result, ok ? 1 : 0);
}

// The text is the third argument, so the bool and the last number keep the positions they have in
// font_replace_sprite.
void F_FontReplaceSpriteExt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const bool ok = ReplaceChecks(args) && Font_ReplaceSpriteExt(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                                 Arg_GetString(args, 2), Arg_GetBool(args, 3),
                                                                 Arg_GetInt32(args, 4));
    Result_SetReal(result, ok ? 1 : 0);
}

// Follows the same pattern as background_delete: a missing font is reported and answers 0, a
// failed delete answers 0 without a report.
void F_FontDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Font_Exists(index)) {
        Error_Report("Trying to delete non-existing font.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Font_Delete(index) ? 1 : 0);
}

// One value shared by the runtime fonts, read back by font_get_dynamic_texture_size.
void F_FontSetTextureSize(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    RuntimeFont_SetTextureSize(Arg_GetInt32(args, 0));
}

void F_FontGetTextureSize(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, RuntimeFont_GetTextureSize());
}

// Short names for the last column of the tables. The first two are tested against the header
// version and the third against the format flag, so they are separate conditions.
constexpr Only kV800 = Only::kHeader800;
constexpr Only kOlder = Only::kOlderHeader;
constexpr Only kNew = Only::kNewFormat;

// The columns are name, handler, argument count and flag, then where needed the count for older
// headers and the condition. The older count can be larger or smaller: sprite_add takes 6
// arguments or 8, sprite_add_from_screen 7 or 5. A handler serving both counts has to work with
// either, which is what argc is for.
const ResourceEntry kSprites[] = {
    {"sprite_exists", F_SpriteExists, 1, 0},
    {"sprite_get_name", F_SpriteGetName, 1, 0},
    {"sprite_name", F_SpriteGetName, 1, 0},
    {"sprite_get_number", F_SpriteGet<FrameCount>, 1, 0},
    {"sprite_get_width", F_SpriteGet<Width>, 1, 0},
    {"sprite_get_height", F_SpriteGet<Height>, 1, 0},
    {"sprite_get_xoffset", F_SpriteGet<XOrigin>, 1, 0},
    {"sprite_get_yoffset", F_SpriteGet<YOrigin>, 1, 0},
    {"sprite_get_bbox_mode", F_SpriteGet<BBoxMode>, 1, 0},
    {"sprite_get_bbox_left", F_SpriteGet<BBoxLeft>, 1, 0},
    {"sprite_get_bbox_right", F_SpriteGet<BBoxRight>, 1, 0},
    {"sprite_get_bbox_top", F_SpriteGet<BBoxTop>, 1, 0},
    {"sprite_get_bbox_bottom", F_SpriteGet<BBoxBottom>, 1, 0},
    {"sprite_get_transparent", F_SpriteGet<Transparent>, 1, 0},
    {"sprite_get_smooth", F_SpriteGet<Smooth>, 1, 0},
    {"sprite_get_preload", F_SpriteGet<Preload>, 1, 0},
    {"sprite_get_precise", F_SpriteGet<Precise>, 1, 0},
    {"sprite_set_offset", F_SpriteSetOffset, 3, 1},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, 1},
    {"sprite_set_bbox", F_SpriteSetBBox, 5, 1},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, 1},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, 0},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, 1},
    {"sprite_add", F_SpriteAdd, 6, 1, 8},
    {"sprite_replace", F_SpriteReplace, 7, 1, 9},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 1, 10},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, 1, 5},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 1, 11},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, 1, 6},
    {"sprite_add_alpha", F_SpriteAddAlpha, 6, 1, kSameCount, kOlder},
    {"sprite_replace_alpha", F_SpriteReplaceAlpha, 7, 1, kSameCount, kOlder},
    {"sprite_add_sprite", F_Unsupported, 1, 1, kSameCount, kV800},
    {"sprite_replace_sprite", F_Unsupported, 2, 1, kSameCount, kV800},
    {"sprite_delete", F_SpriteDelete, 1, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1, 1},
    {"sprite_assign", F_SpriteAssign, 2, 1},
    {"sprite_merge", F_SpriteMerge, 2, 1},
    {"sprite_save", F_SpriteSave, 3, 1},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, 1, kSameCount, kV800},
    {"sprite_prefetch", F_SpritePrefetch, 1, 1},
    {"sprite_flush", F_SpriteFlush, 1, 1},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, 1},
    {"sprite_flush_multi", F_SpriteFlushMulti, 1, 1},
    {"sprite_set_speed", F_SpriteSetSpeed, 3, 1, kSameCount, kNew},
    {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, 1, kSameCount, kNew},
    {"sprite_get_speed", F_SpriteGetSpeed, 1, 1, kSameCount, kNew},
    {"sprite_get_tpe", F_Zero, 2, 0},
    {"sprite_set_cache_size", F_Zero, 2, 0},
    {"sprite_set_cache_size_ext", F_Zero, 3, 0},
    {"font_set_cache_size", F_Zero, 2, 0},
};

// Where a handler here calls PreloadArg, its position must agree with the two counts:
// background_add has 3 and 4, so the flag is args[3] and is present only in the older form.
// Changing a count means changing that position as well.
const ResourceEntry kBackgrounds[] = {
    {"background_exists", F_BackgroundExists, 1, 0},
    {"background_get_name", F_BackgroundGetName, 1, 0},
    {"background_name", F_BackgroundGetName, 1, 0},
    {"background_get_width", F_BackgroundGet<CBackground_GetWidth>, 1, 0},
    {"background_get_height", F_BackgroundGet<CBackground_GetHeight>, 1, 0},
    {"background_get_transparent", F_BackgroundGet<BgTransparent>, 1, 0},
    {"background_get_smooth", F_BackgroundGet<BgSmooth>, 1, 0},
    {"background_get_preload", F_BackgroundGet<BgPreload>, 1, 0},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFrom, 2, 1},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, 1, 7},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, 1, 8},
    {"background_create_color", F_BackgroundCreateColour, 3, 1, 4},
    {"background_create_colour", F_BackgroundCreateColour, 3, 1, 4},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, 1, 6},
    {"background_add", F_BackgroundAdd, 3, 1, 4},
    {"background_add_alpha", F_BackgroundAddAlpha, 2, 1, kSameCount, kOlder},
    {"background_replace", F_BackgroundReplace, 4, 1, 5},
    {"background_replace_alpha", F_BackgroundReplaceAlpha, 3, 1},
    {"background_add_background", F_Unsupported, 1, 1, kSameCount, kV800},
    {"background_replace_background", F_Unsupported, 2, 1, kSameCount, kV800},
    {"background_delete", F_BackgroundDelete, 1, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1, 1},
    {"background_assign", F_BackgroundAssign, 2, 1},
    {"background_save", F_BackgroundSave, 2, 1},
    {"background_prefetch", F_BackgroundPrefetch, 1, 1},
    {"background_flush", F_BackgroundFlush, 1, 1},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, 1},
    {"background_flush_multi", F_BackgroundFlushMulti, 1, 1},
};

// Both engines get the same rows; the choice between them is made inside the handlers and not at
// registration.
const ResourceEntry kSounds[] = {
    {"sound_exists", F_SoundExists, 1, 0},
    {"sound_get_name", F_SoundGetName, 1, 0},
    {"sound_name", F_SoundGetName, 1, 0},
    {"sound_get_kind", F_SoundGetKind, 1, 0},
    {"sound_get_preload", F_SoundGetPreload, 1, 0},
    {"sound_discard", F_Nothing, 1, 0},
    {"sound_restore", F_Nothing, 1, 0},
    {"sound_add", F_SoundAdd, 3, 1},
    {"sound_replace", F_SoundReplace, 4, 1},
    {"sound_delete", F_SoundDelete, 1, 1},
    {"audio_delete", F_SoundDelete, 1, 1},
};

// These rows name no condition and no second count, so the fonts are registered with one argument
// count for both header ranges.
const ResourceEntry kFonts[] = {
    {"font_exists", F_FontExists, 1, 0},
    {"font_get_name", F_FontGetName, 1, 0},
    {"font_name", F_FontGetName, 1, 0},
    {"font_get_fontname", F_FontGetFontName, 1, 0},
    {"font_get_size", F_FontGetSize, 1, 0},
    {"font_get_bold", F_FontGetBold, 1, 0},
    {"font_get_italic", F_FontGetItalic, 1, 0},
    {"font_get_first", F_FontGetFirst, 1, 0},
    {"font_get_last", F_FontGetLast, 1, 0},
    {"font_add_enable_aa", F_FontAddEnableAA, 1, 1},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, 1},
    {"font_add", F_FontAdd, 6, 1},
    {"font_add_sprite", F_FontAddSprite, 4, 1},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, 1},
    {"font_replace_sprite", F_FontReplaceSprite, 5, 1},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, 1},
    {"font_delete", F_FontDelete, 1, 1},
    {"font_set_dynamic_texture_size", F_FontSetTextureSize, 1, 1},
    {"font_get_dynamic_texture_size", F_FontGetTextureSize, 0, 1},
};

}  // namespace

// Registers the rows that suit the loaded game, in table order. Both globals are read at the time
// of the call, so a later change to them does not alter what was registered.
void Resource_RegisterTable(const ResourceEntry* table, size_t count)
{
    const bool header800 = Game_HeaderVersion >= 800;
    for (const ResourceEntry* e = table; e != table + count; ++e) {
        switch (e->only) {
        case Only::kAll: break;
        // The continue moves the loop on to the next row, skipping registration, while break only
        // leaves the switch and lets the row be registered.
        case Only::kHeader800: if (!header800) continue; break;
        case Only::kOlderHeader: if (header800) continue; break;
        case Only::kNewFormat: if (!Game_NewFormat) continue; break;
        case Only::kOldFormat: if (Game_NewFormat) continue; break;
        }
        // Groups as (header800 || same count) ? argc : olderArgc. For sprite_add that is 6 with
        // header 800 and 8 with an older one; sprite_add_alpha is marked kSameCount and keeps 6.
        const int32_t argc = header800 || e->olderArgc == kSameCount ? e->argc : e->olderArgc;
        Builtin_Register(e->name, e->fn, argc, uint8_t(e->flag));
    }
}

// Registers sprites, backgrounds, sounds and fonts in that order; call it once the header version
// and format are known.
void Resource_RegisterAssetBuiltins()
{
    Resource_RegisterTable(kSprites);
    Resource_RegisterTable(kBackgrounds);
    Resource_RegisterTable(kSounds);
    Resource_RegisterTable(kFonts);
}
