#!/usr/bin/env python3
"""Writes the seeds of the editor-load fuzzer into fuzz/seeds/cargaeditor/: the scene lists of
real novels, the sample novel and small ones that kolma-cli builds, so that fuzzing starts from
whole novels rather than from a few bytes.

usage: KOLMA_LLAVE1=... KOLMA_LLAVE2=... fuzz/seeds/cargaeditor.py [KOLMA_CLI]
       (default: build/bin/kolma-cli of the tree)

The two key parts are those the novels are enciphered with, given as to the program itself;
kolma-cli reads them from the environment too, so the small novels it builds match.

A seed is what the fuzzer reads: a byte naming the novel table, a byte naming its key of the
scene list, then the serialized body of a novel's scene list, which takes that key's place.
"""

import base64
import json
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parent.parent
KOLMA_CLI = sys.argv[1] if len(sys.argv) > 1 else str(TOP / "build" / "bin" / "kolma-cli")



def cipher_key():
    """The first 16 bytes of the UTF-8 text of the key parts, which is what the cipher takes."""
    try:
        return (os.environ["KOLMA_LLAVE1"] + os.environ["KOLMA_LLAVE2"]).encode()[:16]
    except KeyError as missing:
        sys.exit(f"cargaeditor.py: set {missing.args[0]} to the key part the novels are enciphered with")

# In the fuzzer's novel table, 0 names the table itself and its keys run version, published,
# scenes, start scene.
NOVEL_TABLE = 0
SCENES_KEY = 2


def scene(identity, activity, dialogue, exits, **more):
    return {"id": identity, "position": [120.0 * identity, 40.0 * (identity % 3)], "activity": activity,
            "dialogue": dialogue, "exits": [{"to": to, "label": label} for to, label in exits], **more}


SMALL_NOVELS = {
    "one-scene": {"title": "One", "start": 0, "scenes": [scene(0, "narration", "The end.", [])]},
    "question": {
        "title": "A name", "author": "Ana", "start": 0,
        "scenes": [
            scene(0, "question", "Who are you?", [(1, None)], variable="name", narrator="Keeper"),
            scene(1, "narration", "Hello, %name%.", [(0, None)], picture="img/sea view.png",
                  sound="../sounds/waves.ogg", soundLoop=True),
        ],
    },
    "choices": {
        "title": "Paths", "start": 2, "protected": True,
        "scenes": [
            scene(0, "narration", "Left.", [(2, None)]),
            scene(1, "narration", "Right.", [(2, None)], picture="https://example.com/n/0"),
            scene(2, "choice", "Which way?", [(0, "Left"), (1, "Right"), (3, "Stay")], randomOrder=True),
            scene(3, "puzzle", "Put it together.", [], picture="img/p\u00f1.png"),
        ],
    },
}


def run(arguments, data=None):
    return subprocess.run(arguments, input=data, capture_output=True, check=True).stdout


def scene_list_body(novel_file):
    """The serialized body of the scene list of a novel file."""
    cipher_line = novel_file.read_text(encoding="utf-8").rsplit("\n", 1)[-1]
    serialized = run(["openssl", "enc", "-d", "-aes-128-ecb", "-K", cipher_key().hex()], base64.b64decode(cipher_line))
    table = json.loads(run([KOLMA_CLI, "decode", "-"], serialized))
    scenes = run([KOLMA_CLI, "encode", "-"], json.dumps(table["le"]).encode())
    return scenes.split(b"\n", 1)[1]


def main():
    folder = HERE / "cargaeditor"
    folder.mkdir(exist_ok=True)
    novels = {"faro": TOP / "samples" / "faro" / "faro.kolma"}
    with tempfile.TemporaryDirectory() as work:
        for name, novel in SMALL_NOVELS.items():
            source = pathlib.Path(work) / (name + ".json")
            source.write_text(json.dumps(novel), encoding="utf-8")
            novels[name] = pathlib.Path(work) / (name + ".kolma")
            run([KOLMA_CLI, "build", str(source), "-o", str(novels[name])])
        for name, novel_file in novels.items():
            (folder / name).write_bytes(bytes([NOVEL_TABLE, SCENES_KEY]) + scene_list_body(novel_file))


main()
