// The looks that show what a picture is: the cast, fairies, creatures,
// scenery, lettering, interface symbols, items and backdrops. Each is drawn
// from the picture's kind, palette, pose and frame alone (a character from
// its member of the cast). Sprites added later take these looks (a new kind
// goes into KindsOf and its painter); no look writes a picture's name on it.
#pragma once
#include <string>
#include <vector>

#include "tools/pictures/picture_list.h"

typedef struct _cairo cairo_t;

namespace pictures {

// The kinds a look draws, for the reader to refuse any other; empty for a
// look without kinds.
const std::vector<std::string>& KindsOf(Look look);

void PaintCharacter(cairo_t* cr, const Picture& p, int frame);
void PaintFairy(cairo_t* cr, const Picture& p, int frame);
void PaintCreature(cairo_t* cr, const Picture& p, int frame);
void PaintScenery(cairo_t* cr, const Picture& p, int frame);
// face: an FT_Face the words are set in.
void PaintLettering(cairo_t* cr, void* face, const Picture& p, int frame);
void PaintIcon(cairo_t* cr, void* face, const Picture& p, int frame);
void PaintItem(cairo_t* cr, const Picture& p, int frame);
// Large panels: spell backgrounds (in grey levels, for the gradient map),
// the panel texture, the logo's plate, the endings' stills and backs.
void PaintBackdrop(cairo_t* cr, const Picture& p, int frame);

}  // namespace pictures
