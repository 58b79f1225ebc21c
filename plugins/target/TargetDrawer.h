#pragma once
// Draws the target into the 3-D scene: a textured square (upright or flat)
// or the tank model, one metre above the target's point, turned by its heading.

#include <memory>
#include <string>

#include "ObjModel.h"
#include "TargetGeo.h"

class TargetDrawer
{
public:
    static constexpr const char* kTextureFile = "Data/rodeda.bmp";
    static constexpr const char* kModelFile = "Data/Tank0.obj";
    static constexpr float kModelScale = 4.0f;
    static constexpr float kSmoothingAngle = 90.0f;
    static constexpr double kLift = 1.0;  // metres above the point
    static constexpr int kModelDrawMode = ObjModel::kSmooth | ObjModel::kTexture | ObjModel::kMaterial;

    TargetDrawer(const TargetGeo& geo, int dispMode, int dispSize);

    // Uploads the texture and reads the model; needs the GL context, so it
    // runs on the first draw. A file that cannot be read leaves that part
    // undrawn, with one line on standard error (none for a missing texture).
    void Load(const std::string& textureFile = kTextureFile, const std::string& modelFile = kModelFile);

    void Draw(const GeoPoint& where, double heading);

    unsigned Texture() const { return texture_; }
    bool HasModel() const { return model_ != nullptr; }

private:
    void LoadTexture(const std::string& fileName);
    void Square(bool upright);

    const TargetGeo& geo_;
    int dispMode_;
    float size_;
    unsigned texture_ = 0;
    std::unique_ptr<ObjModel> model_;
};
