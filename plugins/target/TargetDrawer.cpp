/*
 * Draws the target with legacy OpenGL, as a textured square or a loaded model depending on the
 * display mode. Load has to run first with a GL context current; it fills the texture name and the
 * model that Draw then uses on each call. What could not be loaded stays at 0 or null, and Draw
 * copes with both.
 */
#include "TargetDrawer.h"

#include <GL/gl.h>

#include <cstdio>

#include "BmpImage.h"
#include "FileOpen.h"
#include "Sdk.h"
#include "TargetConfig.h"

TargetDrawer::TargetDrawer(const TargetGeo& geo, int dispMode, int dispSize)
    : geo_(geo)
    , dispMode_(dispMode)
    , size_(float(dispSize))
{
}

void TargetDrawer::Load(const std::string& textureFile, const std::string& modelFile)
{
    LoadTexture(textureFile);

    std::string error;
    model_ = ObjModel::Read(modelFile, &error);
    if (!model_) {
        std::fprintf(stderr, "VK_Target: %s; the target model is not drawn\n", error.c_str());
        return;
    }
    // Scaling comes after Unitize, so the factor acts on the unitized size and not on the file's
    // own units.
    model_->Unitize();
    model_->Scale(kModelScale);
    model_->FacetNormals();
    model_->VertexNormals(kSmoothingAngle);
}

void TargetDrawer::LoadTexture(const std::string& fileName)
{
    // Probing first keeps a missing file silent, while a file that opens but fails to decode is
    // reported below.
    FILE* probe = OpenFile(fileName, "rb");
    if (!probe)
        return;  // no texture: squares are drawn with texture name 0
    std::fclose(probe);

    BmpImage image;
    std::string error;
    if (!BmpImage::Load(fileName, image, &error)) {
        // The loader shows its own message while its pop-ups are on.
        if (!BmpImage::PopUps())
            std::fprintf(stderr, "VK_Target: %s\n", error.c_str());
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of three bytes need not be multiples of four.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // An image 3 pixels wide has 9-byte rows; with alignment 4, GL would step 12 bytes per row and
    // read past the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.rgb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture_ = name;
}

void TargetDrawer::Draw(const GeoPoint& where, double heading)
{
    const Vec3 at = geo_.ToLocal(where);

    SdkSetGraphicsState(0, 1, 1, 0, 0, 1, 1);
    glColor3f(1.0f, 1.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_BACK, GL_FILL);
    // Both sides of a square must show, as the target can be seen from behind or below.
    glDisable(GL_CULL_FACE);

    glPushMatrix();
    // GL applies the last call first, so the shape turns about its own vertical axis and is then
    // moved; heading 90 gives no turn and heading 0 a quarter turn.
    glTranslated(at.x, at.y + kLift, at.z);
    glRotated(90.0 - heading, 0.0, 1.0, 0.0);
    switch (dispMode_) {
    case TargetConfig::kUprightSquare:
        Square(true);
        break;
    case TargetConfig::kFlatSquare:
        Square(false);
        break;
    case TargetConfig::kModel:
        glColor3f(0.2f, 1.0f, 0.6f);
        if (model_)
            model_->Draw(kModelDrawMode);
        break;
    default:
        break;
    }
    glPopMatrix();
}

void TargetDrawer::Square(bool upright)
{
    const float h = size_ / 2;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // The square's own normal, so lighting does not depend on what was drawn before.
    if (upright) {
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0), glVertex3f(-h, -h, 0);
        glTexCoord2f(1, 0), glVertex3f(h, -h, 0);
        glTexCoord2f(1, 1), glVertex3f(h, h, 0);
        glTexCoord2f(0, 1), glVertex3f(-h, h, 0);
    } else {
        glNormal3f(0, 1, 0);
        glTexCoord2f(0, 0), glVertex3f(-h, 0, -h);
        glTexCoord2f(1, 0), glVertex3f(h, 0, -h);
        glTexCoord2f(1, 1), glVertex3f(h, 0, h);
        glTexCoord2f(0, 1), glVertex3f(-h, 0, h);
    }
    glEnd();
}
