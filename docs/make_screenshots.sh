#!/usr/bin/env bash
# Makes README's pictures of the reading's history, the play menu's slots, the overview of a
# novel of 2,000 scenes and the variables list, with the program itself and without a display.
#
#     docs/make_screenshots.sh [PICTURE...]     # history slots overview variables; all by default
#
# It builds kolma and kolma-cli into build/ (KOLMA_BUILD_DIR elsewhere; KOLMA_JOBS builds in
# parallel, all processors by default), works in a folder of its own that it removes at the end,
# and writes docs/history.png, docs/slots.png, docs/overview.png and docs/variables.png.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KOLMA_BUILD_DIR:-$top/build}"
docs="$top/docs"
faro="$top/samples/faro/faro.kolma"

cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${KOLMA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir" --parallel "${KOLMA_JOBS:-$(nproc)}" --target kolma kolma-cli >/dev/null
kolma="$build_dir/bin/kolma"
cli="$build_dir/bin/kolma-cli"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Pictures the window after the actions given, with a data folder of its own (a first start:
# the guide is open and is closed first).
picture() {
  local name="$1"; shift
  local data="$work/data-$name"
  mkdir -p "$data"
  if ! "$kolma" --screenshot "$docs/$name.png" --data "$data" --press cerrarInformacion "$@" \
      2>"$work/$name.log"; then
    cat "$work/$name.log" >&2
    echo "make_screenshots: $name.png could not be made" >&2
    return 1
  fi
  echo "docs/$name.png"
}

# The sample read up to its first choice: the first narration, the keeper's question answered
# with a name, and his welcome. A first press completes the line appearing, a second goes on.
arrival=(--press cerrarAyudaSalida --press opcionNarracion --press opcionNarracion --key Return)
answer=(--key Shift+M --key A --key R --key A --key Return)
welcome=(--press opcionNarracion --press opcionNarracion --key Return)

history() {
  picture history --size 960x540 --frames 30 "${arrival[@]}" "${answer[@]}" "${welcome[@]}" \
    --key L "$faro"
}

# A slot saved at the keeper's question and another at the choice; the thumbnails are made from
# the scenes' pictures as the menu opens.
slots() {
  picture slots --size 960x540 --frames 30 "${arrival[@]}" --press salirNovela --press guardar1 \
    --press continuarNovela "${answer[@]}" "${welcome[@]}" --press salirNovela --press guardar2 \
    "$faro"
}

# A voyage of 2,000 scenes in 50 stages of 40 places, with the sample's pictures: most places
# narrate and go on to the same place in the next stage, one in five (drawn from a fixed seed)
# offers a choice of that place and its neighbours, and the last stage ends the novel.
overview() {
  mkdir -p "$work/viaje"
  cp -r "$top/samples/faro/img" "$work/viaje/img"
  python3 - "$work/viaje/viaje.json" <<'PYTHON'
import json, random, sys

stages, places = 50, 40
pictures = ["harbour", "door", "stairs", "lamp", "beach", "light", "stars", "sail"]
names = ["Harbour", "Keeper's door", "Stairs", "Lamp room", "Beach", "Beacon", "Night sky", "Sail"]

def position(stage, place):
    return stage * places + place

chance = random.Random(2000)
scenes = []
for stage in range(stages):
    for place in range(places):
        kind = pictures[(stage + place) % len(pictures)]
        scene = {
            "id": position(stage, place),
            "position": [stage * 420.0, place * 260.0],
            "title": "%s %d.%d" % (names[(stage + place) % len(names)], stage + 1, place + 1),
            "narrator": "Keeper",
            "dialogue": "Stage %d of the voyage, place %d." % (stage + 1, place + 1),
            "picture": "img/%s.png" % kind,
            "exits": [],
        }
        if stage + 1 < stages:
            targets = [place]
            if chance.random() < 0.2:
                targets = [p for p in (place - 1, place, place + 1) if 0 <= p < places]
                scene["activity"] = "choice"
            else:
                scene["activity"] = "narration"
            for target in targets:
                label = "Go on to %s" % names[(stage + 1 + target) % len(names)].lower()
                scene["exits"].append({"to": position(stage + 1, target),
                                       "label": label if scene["activity"] == "choice" else None})
        else:
            scene["activity"] = "narration"
        scenes.append(scene)

novel = {"title": "The Long Voyage", "author": "KOLMA", "version": "1", "created": "2026-12-24",
         "id": "766f796167652d6f662d74776f2d74686f7573616e642d7363656e65732d3031",
         "published": False, "protected": False, "start": position(0, places // 2),
         "scenes": scenes}
with open(sys.argv[1], "w") as file:
    json.dump(novel, file)
PYTHON
  "$cli" build "$work/viaje/viaje.json" -o "$work/viaje/viaje.kolma" >/dev/null
  picture overview --size 960x540 --frames 10 --press menuAjustar --edit "$work/viaje/viaje.kolma"
}

variables() {
  picture variables --size 360x640 --frames 10 --press menuVariables --edit "$faro"
}

chosen=("$@")
[ ${#chosen[@]} -eq 0 ] && chosen=(history slots overview variables)
for name in "${chosen[@]}"; do
  case "$name" in
    history | slots | overview | variables) "$name" ;;
    *) echo "make_screenshots: no picture named $name (history, slots, overview, variables)" >&2; exit 2 ;;
  esac
done
