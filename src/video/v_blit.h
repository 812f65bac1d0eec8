// Pictures made ready for the game's own blit.
#pragma once

struct SDL_Surface;

// Decides once, as a picture is made, how V_Blit copies it (which rows are empty, opaque or
// keyed), so drawing does not ask again. Call it when the picture's pixels and key are final:
// they must not change afterwards. The plan is kept in the picture's userdata.
void V_Prepare(SDL_Surface* picture);
