// artview: a quick look at the art sources while drawing them.
//   artview <assets/gfx> tiles <out.png> [zoom]      every tile slot, numbered
//   artview <assets/gfx> grids <out.png> [zoom]      every grid image
//   artview <assets/gfx> picture <name> <out.png> [zoom]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "codecs.h"
#include "draw.h"
#include "pixgrid.h"
#include "sheet.h"

int main(int argc, char** argv) {
    // Every request needs at least the folder, the request name and an output argument; "picture"
    // needs one more, checked below.
    if (argc < 4) {
        std::fprintf(stderr, "usage: artview <gfxdir> tiles|grids <out.png> [zoom] | picture <name> <out.png> [zoom]\n");
        return 2;
    }
    try {
        // Loads the art book from the folder and makes it the current one that tk::book() and
        // tk::pictures() read.
        tk::setBook(tk::loadBook(argv[1]));
        std::string what = argv[2];
        tk::Image out;
        if (what == "tiles" || what == "grids") {
            // atoi gives 0 for text that is not a number; the sheets default to zoom 2, a single
            // picture to zoom 1.
            int zoom = argc > 4 ? std::atoi(argv[4]) : 2;
            if (what == "tiles") {
                std::map<int, tk::Image> tiles;
                // Copied into an ordered map keyed by tile number, the form tileSheet takes.
                for (const auto& [n, e] : tk::book().tiles) tiles[n] = e.img;
                out = tk::tileSheet(tiles, zoom);
            } else {
                std::map<std::string, tk::Image> imgs;
                for (const auto& [n, e] : tk::book().images) imgs[n] = e.img;
                out = tk::pictureSheet(imgs, zoom);
            }
            return tk::writePNG(argv[3], out) ? 0 : 1;
        }
        if (what == "picture" && argc >= 5) {
            int zoom = argc > 5 ? std::atoi(argv[5]) : 1;
            // The first picture with the matching name is drawn at its own size, then scaled up by
            // zoom.
            for (const tk::PictureDef& p : tk::pictures())
                if (p.name == argv[3]) {
                    tk::Image img(p.w, p.h);
                    p.draw(img);
                    return tk::writePNG(argv[4], tk::scaleUp(img, zoom)) ? 0 : 1;
                }
            std::fprintf(stderr, "artview: no picture named %s\n", argv[3]);
            return 1;
        }
        // Exit codes: 2 for a malformed request, 1 for a failure during the work, 0 on success.
        std::fprintf(stderr, "artview: unknown request %s\n", what.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artview: %s\n", e.what());
        return 1;
    }
}
