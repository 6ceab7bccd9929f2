// Every resource table back to empty before a game's chunks are read, so a
// restart or a second data file starts from nothing.
#include "runner/extension/extension.h"
#include "runner/background/background.h"
#include "runner/run/camera.h"
#include "runner/graphics/texture_page.h"
#include "runner/core/chunk_readers.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"


void ChunkTables_Reset()
{
    Extension_Reset();
    TPage_Reset();
    Background_FreeAll();
    Camera_Clear();
    Font_Init();
    Sprite_Init();
    Script_Init();
    TimeLine_Init();
    Room_Init();
    Object_Reset();
    Path_InitTable();
    Sound_Reset();
}
