// Makes the target's X-Plane objects from its drawing files, for the
// simulator's instancing interface:
//   Tank0_xp.obj with its palette Tank0_xp.png (the model of DispMode 3),
//   rodeda_xp.png (the squares' texture, from rodeda.bmp).
//
//   tolvo_target_objects <drawing files folder> <output folder>

#include <cstdio>
#include <fstream>
#include <string>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "Obj8Writer.h"
#include "TargetDrawer.h"
#include "TargetObjects.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <drawing files folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::string error;
    auto model = ObjModel::Read(in + "/Tank0.obj", &error);
    if (!model) {
        std::fprintf(stderr, "tolvo_target_objects: %s\n", error.c_str());
        return 1;
    }
    // As the plug-in loads it for immediate-mode drawing.
    model->Unitize();
    model->Scale(TargetDrawer::kModelScale);
    model->FacetNormals();
    model->VertexNormals(TargetDrawer::kSmoothingAngle);

    int width = 0, height = 0;
    const auto palette = Obj8Writer::Palette(*model, 4, &width, &height);
    if (!stbi_write_png((out + "/" + TargetObjects::kModelPalette).c_str(), width, height, 3, palette.data(),
                        width * 3)) {
        std::fprintf(stderr, "tolvo_target_objects: cannot write the palette\n");
        return 1;
    }
    std::ofstream obj(out + "/" + TargetObjects::kModelObject, std::ios::binary);
    obj << Obj8Writer::Model(*model, TargetObjects::kModelPalette, float(TargetDrawer::kLift));
    if (!obj.good()) {
        std::fprintf(stderr, "tolvo_target_objects: cannot write the model object\n");
        return 1;
    }

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((in + "/rodeda.bmp").c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "tolvo_target_objects: cannot read rodeda.bmp\n");
        return 1;
    }
    const bool ok =
        stbi_write_png((out + "/" + TargetObjects::kSquareTexture).c_str(), w, h, 3, pixels, w * 3);
    stbi_image_free(pixels);
    if (!ok) {
        std::fprintf(stderr, "tolvo_target_objects: cannot write the square texture\n");
        return 1;
    }
    return 0;
}
