// Drawing a room's layers for one view, and drawing tilemaps and single
// tiles of tile sets.
#pragma once
#include <cstdint>

struct CBackground;
struct CInstance;
struct CLayer;
struct CLayerElement;
struct PlatformTexture;

// Self and other of layer begin and end scripts; made when a layer first
// gets a script, deleted at room end.
extern CInstance* Layer_ScriptInstance;
void Layer_EnsureScriptInstance();
void Layer_DeleteScriptInstance();

// Active, visible and of an object: an instance the room draws.
bool Instance_Drawable(const CInstance* instance);
// No object has this draw sub-event: its pass need not walk the instances.
bool DrawEvent_NoObjectHas(int32_t number);
// One instance as the room draws it: its draw event, else its sprite.
void LayerElement_DrawInstance(CInstance* instance);

// Every visible layer of the current room, deepest first, for the view whose
// culling rectangle is rect {left, top, right, bottom} (room coordinates).
void Layer_DrawAll(const int32_t rect[4]);
// An event pass of a room with layers: each visible layer, deepest first,
// under its shader and between its scripts (run with type and number), gives
// its bound instances to run(instance, type, number) up to the deactivated
// ones. With shortcut and without layer scripts, when one object with one
// instance takes the event, only that instance's layer is visited, and
// nothing is when no instance takes it.
void Layer_EventPass(int32_t type, int32_t number, void (*run)(CInstance*, int32_t, int32_t), bool shortcut);
// Runs one layer script with event_object, event_type and event_number set
// to (layerId, type, number); -1 runs nothing.
void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t number);

void LayerElement_DrawBackground(const int32_t rect[4], CLayer* layer, CLayerElement* element);
// The prepared tiles of an old-tiles element, each culled on its own
// rectangle (without the layer offset) and drawn with it.
void LayerElement_DrawOldTiles(const int32_t rect[4], CLayer* layer, CLayerElement* element);
void LayerElement_DrawSprite(const int32_t rect[4], CLayer* layer, CLayerElement* element);
void LayerElement_DrawTile(const int32_t rect[4], CLayer* layer, CLayerElement* element);
// From a layer the position is the tilemap's plus the layer offsets and the
// depth is the current draw depth; without one, x, y and depth are used.
void LayerElement_DrawTilemap(const int32_t rect[4], CLayer* layer, CLayerElement* tilemap, float x, float y,
                              float depth);
// One tile of a tile set (cell word masked by the global mask only).
void Tile_DrawSingle(const int32_t rect[4], int32_t tileset, uint32_t cell, float frame, float x, float y,
                     float depth);

// Where a tile set's tiles lie in its texture. With untrimmed set the tiles
// are cut by texture coordinates; otherwise they are drawn as parts of the
// page entry with the scale given.
struct TilesetCoords {
    PlatformTexture* texture = nullptr;
    bool untrimmed = false;
    float originU = 0, originV = 0, tileU = 0, tileV = 0, stepU = 0, stepV = 0;
    float scaleX = 1, scaleY = 1;
};
// False when the set has no usable texture or a tile size of 0.
bool Tileset_GetTexCoords(const CBackground* set, TilesetCoords* out);
// The tile-set image a cell shows at a frame, 0 for none (empty cell, index
// past the set, or an empty image).
uint32_t Tileset_ImageOf(const CBackground* set, uint32_t index, int32_t frame);

// draw_tilemap and draw_tile.
void LayerDraw_RegisterBuiltins();
