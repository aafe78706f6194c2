// Loading, releasing and drawing a picture.
#include "frontend/picture.h"
#include "front_end_test_support.h"

namespace {

using namespace frontend_test;

using FrontPictureTest = FrontEndTest;

// A picture is no image until it is loaded: the kit only ever sees -1 for it, and one made
// without a file (as the jacket pictures are) has nothing to load.
TEST_F(FrontPictureTest, DefaultPictureIsNoImageUntilLoaded) {
    Picture picture;
    // A default picture has every int at -1, so the rectangle runs from (10,20) to 10 + (-1) = 9
    // and 20 + (-1) = 19, with handle -1.
    DrawPicture(picture, 10, 20);
    ReleasePicture(picture);
    // Loading with no file still calls the loader with an empty path; the draw after it shows the
    // handle is still -1.
    LoadPicture(picture);
    DrawPicture(picture, 10, 20);
    EXPECT_EQ(fake::CallTexts(), (Calls{Stretched(10, 20, 9, 19, -1), "ReleaseHandle(-1,0)", "LoadImageFile(\"\",0)",
                                        Stretched(10, 20, 9, 19, -1)}));
}

TEST_F(FrontPictureTest, LoadTakesTheImageAndItsSize) {
    fake::SetImageSize("pics/a.png", 300, 120);
    Picture picture("pics/a.png");

    // A good load makes one load call, then one size query on the handle it got back, and fills
    // both the source fields and the drawn fields.
    LoadPicture(picture);

    // The ASSERT stops the test here so the expected call text is never built from a -1 handle.
    int h = fake::LastHandleFor("pics/a.png");
    ASSERT_NE(h, -1);
    EXPECT_EQ(fake::CallTexts(),
              (Calls{"LoadImageFile(\"pics/a.png\",0)", "QueryImageSize(" + std::to_string(h) + ")"}));
    EXPECT_EQ(picture.sourceHandle, h);
    EXPECT_EQ(picture.handle, h);
    EXPECT_EQ(picture.sourceWidth, 300);
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.sourceHeight, 120);
    EXPECT_EQ(picture.height, 120);
}

TEST_F(FrontPictureTest, FailedLoadChangesOnlyTheSourceHandle) {
    Picture picture("missing.png");
    // Each field gets a distinct value so any field the failed load overwrites shows up; the
    // expected calls also show that no size query follows a failed load.
    picture.sourceHandle = 42;
    picture.handle = 7;
    picture.width = 10;
    picture.height = 11;
    picture.sourceWidth = 12;
    picture.sourceHeight = 13;

    LoadPicture(picture);

    EXPECT_EQ(fake::CallTexts(), Calls{"LoadImageFile(\"missing.png\",0)"});
    EXPECT_EQ(picture.sourceHandle, -1);
    EXPECT_EQ(picture.handle, 7);
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(picture.height, 11);
    EXPECT_EQ(picture.sourceWidth, 12);
    EXPECT_EQ(picture.sourceHeight, 13);
}

TEST_F(FrontPictureTest, ReleaseKeepsTheFileSoThePictureLoadsAgain) {
    fake::SetImageSize("a.png", 64, 32);
    Picture picture("a.png");
    LoadPicture(picture);
    int first = picture.sourceHandle;

    // Release frees the handle in the fake and sets all six ints to -1, but keeps file so the
    // picture can be loaded again.
    ReleasePicture(picture);

    EXPECT_FALSE(fake::IsLive(first));
    EXPECT_EQ(picture.file, "a.png");
    for (int value : {picture.sourceHandle, picture.handle, picture.width, picture.height, picture.sourceWidth,
                      picture.sourceHeight})
        EXPECT_EQ(value, -1);

    // Reloading gets a new handle from the fake, not the freed one, and reads the size again.
    LoadPicture(picture);
    EXPECT_NE(picture.handle, -1);
    EXPECT_NE(picture.handle, first);
    EXPECT_EQ(picture.width, 64);
}

TEST_F(FrontPictureTest, LoadFailingAfterReleaseLeavesEveryIntAtMinusOne) {
    fake::SetImageSize("a.png", 64, 32);
    Picture picture("a.png");
    LoadPicture(picture);
    ReleasePicture(picture);
    fake::FailLoad("a.png");

    // A failed load writes only sourceHandle, which release had already set to -1, so all six ints
    // stay at -1.
    LoadPicture(picture);

    for (int value : {picture.sourceHandle, picture.handle, picture.width, picture.height, picture.sourceWidth,
                      picture.sourceHeight})
        EXPECT_EQ(value, -1);
}

TEST_F(FrontPictureTest, ReleasingAnUnloadedPicturePassesMinusOne) {
    Picture picture("a.png");
    // Release passes the handle through unchanged even when nothing was loaded.
    ReleasePicture(picture);
    EXPECT_EQ(fake::CallTexts(), Calls{"ReleaseHandle(-1,0)"});
}

TEST_F(FrontPictureTest, DrawMapsTheCanvasRectangleAndTruncates) {
    struct Case {
        double scale;
        double offset;
        double x, y;
        int x1, y1, x2, y2;
    };
    // A 100 x 50 picture.
    const Case cases[] = {
        {1.0, 0.0, 818, 900, 818, 900, 918, 950},
        {0.75, 135.0, 818, 900, 613, 810, 688, 847},
        {2.0 / 3.0, 0.0, 818, 900, 545, 600, 612, 633},
        {2.0 / 3.0, 0.0, 0, -350, 0, -233, 66, -200},  // toward zero, not down
        {0.5, 0.5, 1, 1, 0, 1, 50, 26},
    };
    fake::SetImageSize("a.png", 100, 50);
    Picture picture("a.png");
    LoadPicture(picture);
    // Each corner is mapped on its own: x times scale, y times scale plus offset, then truncated.
    // At scale 0.75 and offset 135, x1 = 818 * 0.75 = 613.5 gives 613 and y2 = 950 * 0.75 + 135 =
    // 847.5 gives 847. At 2/3, x2 = 918 * 2/3 = 612, although 545 + 100 * 2/3 would round down to
    // 611.
    for (const Case& c : cases) {
        // Calls are cleared for each case so the check sees only this case's draw.
        fake::ClearCalls();
        drawScale = c.scale;
        drawOffsetY = c.offset;
        DrawPicture(picture, c.x, c.y);
        EXPECT_EQ(fake::CallTexts(), Calls{Stretched(c.x1, c.y1, c.x2, c.y2, picture.handle)})
            << "scale " << c.scale << " at " << c.x << "," << c.y;
    }
}

TEST_F(FrontPictureTest, UnloadedPictureHandsTheKitAnInvalidHandle) {
    Picture picture("a.png");
    DrawPicture(picture, 10, 20);
    // A picture given only a file keeps its ints at -1, so the rectangle is one pixel short of its
    // start and uses handle -1.
    EXPECT_EQ(fake::CallTexts(), Calls{Stretched(10, 20, 9, 19, -1)});
}

}  // namespace
