"""Writes every program file into the data folder given as the first argument.

    make_all.py DATA_DIR [pictures] [sounds] [movie] [pattern]

With no part named, all parts are made.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import audio
import chart
import frontend
import movie
import playview
import skins
import svg


def pictures(data):
    g = os.path.join(data, "_graphic")
    play = {
        "title.png": frontend.splash_svg(),
        "_null.png": playview.null_svg(),
        "base_1.png": playview.base_svg("one"),
        "base_2.png": playview.base_svg("two"),
        "base_measure1.png": playview.base_svg("measure"),
        "header.png": playview.header_svg(),
        "help.png": playview.help_svg(),
        "edgeflash.png": playview.edgeflash_svg(),
        "line.png": playview.line_svg(),
        "linegraph.png": playview.linegraph_svg(),
        "flash_longline_1.png": playview.longline_flash_svg(1),
        "flash_longline_2.png": playview.longline_flash_svg(2),
        "a_flash.png": playview.flash_svg(),
        "a_flash_repeat.png": playview.flash_repeat_svg(),
        "a_flash_long.png": playview.flash_long_svg(),
        "a_flash_longstart.png": playview.flash_longstart_svg(),
        "a_flash_repeatstart.png": playview.flash_repeatstart_svg(),
        "a_flash_draglong.png": playview.flash_draglong_svg(),
        "max_font.png": playview.combo_label_svg(),
        "max_number.png": playview.digits_svg(),
        "header_%s.png" % chart.HEADER_NAME: frontend.demo_header_svg(),
    }
    for name, text in play.items():
        svg.render(text, os.path.join(g, name))
    fe = {
        "resource/graphic/1000/title_l1.png": frontend.title_logo_svg(),
        "resource/graphic/1000/press.png": frontend.press_svg(),
        "resource/graphic/2000/selected.png": frontend.cursor_frame_svg(),
        "resource/graphic/2000/leftframe.png": frontend.left_panel_svg(),
        "resource/graphic/2000/titlebg.png": frontend.title_bar_svg(),
    }
    for name, text in fe.items():
        svg.render(text, os.path.join(data, name))
    # the skins; the default skin's sheets are also the play view's start-up sheets
    for skin in ("prism", "block"):
        folder = os.path.join(data, "userdata", "noteskin", skin)
        os.makedirs(folder, exist_ok=True)
        for key in skins.SHEET_KEYS:
            svg.render(skins.sheet_svg(skin, key), os.path.join(folder, skins.SHEET_FILES[key]))
        svg.render(skins.thumbnail_svg(skin), os.path.join(folder, "thumbnail.png"))
        with open(os.path.join(folder, "skin.ini"), "w", newline="", encoding="ascii") as f:
            f.write(skins.skin_ini(skin))
    for key in skins.SHEET_KEYS:
        shutil.copyfile(os.path.join(data, "userdata", "noteskin", "prism", skins.SHEET_FILES[key]),
                        os.path.join(g, skins.SHEET_FILES[key]))
    svg.render(frontend.jacket_svg(), os.path.join(data, "patterns", chart.BASE_NAME + ".png"))


def sounds(data):
    folder = os.path.join(data, "resource", "sound")
    os.makedirs(folder, exist_ok=True)
    audio.make_handclap(os.path.join(folder, "handclap.wav"))
    os.makedirs(os.path.join(data, "patterns"), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "song.wav")
        audio.make_song_wav(wav)
        subprocess.run(["oggenc", "--quiet", "--serial", "20240607", "-q", "4", "-o",
                        os.path.join(data, "patterns", chart.BASE_NAME + ".ogg"), wav], check=True)


def song_seconds():
    return chart.OFFSET + chart.measure_time(chart.LAST_MEASURE + 1) + 2.5


def movie_part(data):
    os.makedirs(os.path.join(data, "patterns"), exist_ok=True)
    # the movie starts at tick 0 and lasts until the music ends
    movie.make_movie(os.path.join(data, "patterns", chart.BASE_NAME + ".ogv"),
                     song_seconds() - chart.OFFSET - chart.BGA_OFFSET)


def pattern(data):
    os.makedirs(os.path.join(data, "patterns"), exist_ok=True)
    text = chart.ksq_text(chart.BASE_NAME + ".ogg", chart.BASE_NAME + ".ogv",
                          chart.BASE_NAME + ".png")
    with open(os.path.join(data, "patterns", chart.BASE_NAME + ".ksq"), "w", newline="",
              encoding="ascii") as f:
        f.write(text)
    sys.stdout.write(chart.report(text))


PARTS = {"pictures": pictures, "sounds": sounds, "movie": movie_part, "pattern": pattern}


def main():
    data = sys.argv[1]
    parts = sys.argv[2:] or list(PARTS)
    for p in parts:
        PARTS[p](data)


if __name__ == "__main__":
    main()
