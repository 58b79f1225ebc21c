/*
 * Checks the asset generator and the two loaders that read its output. The committed files must
 * match a fresh run byte for byte, so the numbers expected of the tank and the texture hold for
 * generated files too. Model tests read an OBJ file, then change the model in place by scaling it
 * or by building normals, so the order of calls matters. Small files for special cases are written
 * to a temporary directory that vanishes at the end of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BmpImage.h"
#include "ObjModel.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers that need the file
// must check for that.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns a fresh directory and deletes it with all its contents on destruction, so paths from File
// are of use only while the object lives.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/target_kit_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Without text nothing is written and only the path is returned, which serves both to name a
    // missing file and to find one written earlier. The temporary stream closes at the end of its
    // statement, so the bytes are on disk before the path is returned.
    std::string File(const std::string& name, const std::string& text = std::string()) const
    {
        const std::string p = path_ + "/" + name;
        if (!text.empty())
            std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::string kData = TARGET_DATA_DIR;

}  // namespace

TEST(TargetAssets, GeneratorReproducesTheCommittedFiles)
{
    TempDir dir;
    ASSERT_EQ(0, std::system((std::string(TARGET_ASSETS_EXE) + " " + dir.Path()).c_str()));
    for (const char* name : {"Tank0.obj", "Tank0.mtl", "rodeda.bmp"}) {
        SCOPED_TRACE(name);
        const std::string made = Slurp(dir.File(name));
        // Two unreadable files would compare as equal empty strings; this check rules that out.
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(Slurp(kData + "/" + name), made);
    }
}

TEST(ObjModelTest, ReadsTheTankWithItsMaterials)
{
    std::string error;
    std::unique_ptr<ObjModel> tank = ObjModel::Read(kData + "/Tank0.obj", &error);
    ASSERT_TRUE(tank) << error;
    EXPECT_EQ(5u, tank->Groups().size());
    EXPECT_EQ(60u, tank->Triangles().size());
    ASSERT_EQ(4u, tank->Materials().size());
    EXPECT_EQ("hull", tank->Materials()[0].name);
    EXPECT_NEAR(0.36f, tank->Materials()[0].diffuse[0], 1e-6);
    for (const auto& t : tank->Triangles()) {
        EXPECT_GE(t.material, 0);
        EXPECT_GE(t.texcoord[0], 0);
    }

    // Centred and scaled: the longest axis (barrel tip to hull rear, 7.9) spans 2, then 4 x 2 = 8 m.
    EXPECT_NEAR(2.0f / 7.9f, tank->Unitize(), 1e-6);
    tank->Scale(4.0f);
    float min[3], max[3];
    tank->BoundingBox(min, max);
    EXPECT_NEAR(-4.0f, min[0], 1e-5);
    EXPECT_NEAR(4.0f, max[0], 1e-5);
    EXPECT_NEAR(-max[1], min[1], 1e-5);
    // The model's own height is 2.2 and its width 4.2. Both scalings together multiply by 2 / 7.9
    // x 4 = 8 / 7.9, giving about 2.23 m and 4.25 m.
    EXPECT_NEAR(2.2f * 8 / 7.9f, max[1] - min[1], 1e-4);
    EXPECT_NEAR(4.2f * 8 / 7.9f, max[2] - min[2], 1e-4);
}

TEST(ObjModelTest, UnitizeUsesTheMagnitudesOfTheExtremes)
{
    TempDir dir;
    dir.File("box.obj", "v 1 1 1\nv 3 1 1\nv 3 2 1\nv 1 2 5\nf 1 2 3\nf 1 3 4\n");
    std::string error;
    auto model = ObjModel::Read(dir.File("box.obj"), &error);
    ASSERT_TRUE(model) << error;
    // Largest |min| + |max| is z: 1 + 5 = 6.
    EXPECT_FLOAT_EQ(2.0f / 6.0f, model->Unitize());
    float min[3], max[3];
    model->BoundingBox(min, max);
    // Centring still uses the true middle: x runs from 1 to 3, so half its extent is 1, and 1 x
    // 1/3 = 1/3. For z, half of 4 gives 2/3.
    EXPECT_FLOAT_EQ(-1.0f / 3, min[0]);
    EXPECT_FLOAT_EQ(1.0f / 3, max[0]);
    EXPECT_FLOAT_EQ(-2.0f / 3, min[2]);
    EXPECT_FLOAT_EQ(2.0f / 3, max[2]);
}

TEST(ObjModelTest, FacetNormalsPointOutAndSharpEdgesStaySharp)
{
    std::string error;
    auto tank = ObjModel::Read(kData + "/Tank0.obj", &error);
    ASSERT_TRUE(tank) << error;
    tank->FacetNormals();
    tank->VertexNormals(90);
    const auto& v = tank->Vertices();
    for (const ObjModel::Group& g : tank->Groups()) {
        // Centre of the group's box.
        float c[3] = {0, 0, 0};
        // A corner counts once for each triangle that uses it, so this is a weighted mean and may
        // lie off the exact middle. It still falls inside the box, which is enough for the sign
        // test below.
        int n = 0;
        for (int ti : g.triangles)
            for (int vi : tank->Triangles()[ti].vertex) {
                for (int a = 0; a < 3; ++a)
                    c[a] += v[3 * vi + a];
                ++n;
            }
        for (float& x : c)
            x /= float(n);
        for (int ti : g.triangles) {
            const auto& t = tank->Triangles()[ti];
            const auto& fn = tank->FacetNormalList()[ti];
            // Dot product of the normal with the direction from the inner point to the facet. For
            // a face at x = 1 seen from 0, normal (1, 0, 0) gives 1, and a reversed one gives -1.
            float out = 0;
            for (int a = 0; a < 3; ++a)
                out += fn[a] * (v[3 * t.vertex[0] + a] - c[a]);
            EXPECT_GT(out, 0) << g.name;
            // Box faces meet at 90 degrees, so each corner keeps its facet's normal.
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(fn[a], tank->CornerNormals()[3 * ti + k][a], 1e-6);
        }
    }
}

TEST(ObjModelTest, ShallowFoldsAreSmoothed)
{
    TempDir dir;
    // Two triangles folded by about 27 degrees along their shared edge.
    dir.File("fold.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0.36\nf 1 2 3\nf 2 4 3\n");
    std::string error;
    auto fold = ObjModel::Read(dir.File("fold.obj"), &error);
    ASSERT_TRUE(fold) << error;
    fold->FacetNormals();
    // The limit is 90 degrees: a fold of 27 is below it and gets blended, while the box edges of
    // the tank are not.
    fold->VertexNormals(90);
    // The shared corners get the average of both facets; the lone corner keeps its own.
    const auto& f0 = fold->FacetNormalList()[0];
    const auto& f1 = fold->FacetNormalList()[1];
    // Corner normals are stored three to a triangle, so corner k of triangle ti is at 3 * ti + k.
    const auto& shared = fold->CornerNormals()[1];  // triangle 0, shared vertex 2
    // The sum is normalised before comparing. With facets (0, 0, 1) and about (-0.32, -0.32,
    // 0.89), the sum has length 1.94 and the shared normal is about (-0.17, -0.17, 0.97).
    float expect[3], len = 0;
    for (int a = 0; a < 3; ++a) {
        expect[a] = f0[a] + f1[a];
        len += expect[a] * expect[a];
    }
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(expect[a] / std::sqrt(len), shared[a], 1e-5);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(f0[a], fold->CornerNormals()[0][a], 1e-6);
}

TEST(ObjModelTest, MissingFilesFailWithOneClearLine)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(ObjModel::Read(dir.File("none.obj"), &error));
    EXPECT_NE(std::string::npos, error.find("none.obj")) << error;
    EXPECT_EQ(std::string::npos, error.find('\n'));

    // The material library named here is never written. That fails the whole read, and the message
    // must name the library, not the model.
    dir.File("lost.obj", "mtllib lost.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    error.clear();
    EXPECT_FALSE(ObjModel::Read(dir.File("lost.obj"), &error));
    EXPECT_NE(std::string::npos, error.find("lost.mtl")) << error;

    // Keywords the reader does not know are skipped, not fatal.
    dir.File("odd.obj", "frobnicate 1 2\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    auto odd = ObjModel::Read(dir.File("odd.obj"), &error);
    ASSERT_TRUE(odd) << error;
    EXPECT_EQ(1u, odd->Triangles().size());
}

TEST(BmpImageTest, LoadsTheTextureRowsBottomUp)
{
    BmpImage image;
    std::string error;
    ASSERT_TRUE(BmpImage::Load(kData + "/rodeda.bmp", image, &error)) << error;
    ASSERT_EQ(128, image.width);
    ASSERT_EQ(128, image.height);
    ASSERT_EQ(128u * 128u * 3u, image.rgb.size());
    // Pixels are packed as three bytes, red first, with no gap between rows. Column 64 of row 127
    // starts at 3 x (127 x 128 + 64) = 48960.
    auto at = [&](int x, int row) { return &image.rgb[3 * (size_t(row) * 128 + x)]; };
    // The blue bar runs along the top of the picture: the last rows.
    EXPECT_EQ(220, at(64, 127)[2]);
    EXPECT_EQ(30, at(64, 127)[0]);
    EXPECT_EQ(255, at(64, 0)[2]);
    // The roundel's red centre.
    EXPECT_EQ(220, at(64, 64)[0]);
    EXPECT_EQ(30, at(64, 64)[2]);
}

TEST(BmpImageTest, MissingOrForeignFilesAreRefusedWithTheLoadersMessages)
{
    TempDir dir;
    std::string cut = Slurp(kData + "/rodeda.bmp");
    // A BMP starts with a 14-byte file header and an info header, commonly of 40 bytes. Thirty
    // bytes keep the signature but end inside the second header, so this case gets past the format
    // check and fails later.
    cut.resize(30);
    const std::string missing = dir.File("none.bmp");
    const struct
    {
        std::string file, message;
    } cases[] = {
        {missing, "Failed to open DIB file " + missing + "."},
        {dir.File("text.bmp", "this is not a bitmap"), "Unknown DIB file format."},
        {dir.File("cut.bmp", cut), "Image file conversion error."},
    };
    for (const auto& c : cases) {
        BmpImage image;
        std::string error;
        // Pop-ups on: the message box (on Linux a line on standard error) says it too.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(BmpImage::Load(c.file, image, &error));
        EXPECT_EQ("Error: " + c.message + "\n", testing::internal::GetCapturedStderr()) << c.file;
        EXPECT_EQ(c.message, error) << c.file;

        // The switch is static and so outlives this image. It is turned back on at the end of each
        // round, or the next case would find standard error empty where it expects the message.
        BmpImage::SetPopUps(false);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(BmpImage::Load(c.file, image, &error));
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.file;
        EXPECT_EQ(c.message, error) << c.file;
        BmpImage::SetPopUps(true);
    }
}
