#!/usr/bin/env bash
# The main road of the suite on the bundled sample archive: build the archive, search a
# hydrographic and a trackline database by area, fetch the headers of both searches,
# download the hydrographic surveys shifted to NAD 83 as HYD93 and the trackline surveys
# as MGD77 with Carter's depth correction, plot both searches to PostScript (one converted
# to PNG with Ghostscript when it is installed), and list what was written.
#
# Usage: tools/demo.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: demo.sh BUILD_FOLDER}
bin="$build/bin"
demo="$build/demo"
archive="$demo/archive"
out="$demo/output"

rm -rf "$demo"
mkdir -p "$out"
echo "== Building the sample archive in $archive"
"$bin/tamvok-sample" "$archive" --size small

soft="$archive/software/"
inv="$archive/inventory/"
work="$archive/work/"
export TAMVOK_INI="$archive/software/tamvok_.ini"

# A criteria file as the front-end writes it (CR LF line ends): key, title, database,
# type of data, one box polygon.
write_criteria() {  # key title dbid dbname north south west east
    local key=$1 title=$2 dbid=$3 dbname=$4 n=$5 s=$6 w=$7 e=$8
    {
        printf '+KEY\r\n%s\r\n+TITLE: \r\n%s\r\n+DATABASE: \r\n%s:%s\r\n' "$key" "$title" "$dbid" "$dbname"
        printf '+TYPE OF DATA\r\nDIGITAL DATA (DEFAULT)\r\n+POLYGONS:\r\n'
        printf '%7.3f%9.3f\r\n' "$n" "$w" "$n" "$e" "$s" "$e" "$s" "$w"
        printf '+99.000 +999.000 END OF POLYGON\r\n+99.000 +999.000 END OF POLYGONS\r\n'
        printf '+END OF CRITERIA\r\n'
    } > "$work$key.cri"
    mkdir -p "$work$key"
}

completion() {  # key task
    local file="$work$1/$2.FIN"
    if [ -f "$file" ]; then head -n 1 "$file" | tr -d '\r' | sed 's/ *$//'; else echo "(no $2.FIN)"; fi
}

run_worker() {  # program args...
    local program=$1; shift
    if [ ! -x "$bin/$program" ]; then
        echo "   ($program is not built)"
        return 0
    fi
    "$bin/$program" "$@" < /dev/null > "$demo/$program.log" 2>&1 || true
}

echo
echo "== Hydrographic search by area (zidorez): mid-Atlantic coast, 36-41 N, 76-71 W"
write_criteria DEMOHYD "Mid-Atlantic approaches" hydzuv "Zuv Hydrographic Surveys Inventory" 41 36 -76 -71
run_worker zidorez hydzuv DEMOHYD survids "$soft" "$inv" "$work"
echo "   SEARCH.FIN: $(completion DEMOHYD SEARCH)"
[ -f "${work}DEMOHYD/DEMOHYD.lss" ] && tr -d '\r' < "${work}DEMOHYD/DEMOHYD.lss" | sed 's/^/   | /'

echo
echo "== Trackline search by area (tsearch): North Atlantic, 35-45 N, 49-41 W"
write_criteria DEMOTRK "North Atlantic box" trkrux "Marine Trackline Geophysics Inventory" 45 35 -49 -41
run_worker tsearch trkrux DEMOTRK survids "$soft" "$inv" "$work"
echo "   SEARCH.FIN: $(completion DEMOTRK SEARCH)"
[ -f "${work}DEMOTRK/DEMOTRK.lss" ] && tr -d '\r' < "${work}DEMOTRK/DEMOTRK.lss" | sed 's/^/   | /'

echo
echo "== Headers of both searches (headers), fetched again from the inventories"
for key in DEMOHYD DEMOTRK; do
    [ -f "$work$key.mgn" ] || { echo "   $key: no search results"; continue; }
    for ext in h93 h77; do
        header="$work$key/$key.$ext"
        [ -f "$header" ] || continue
        mv "$header" "$header.search"
        run_worker headers "$key" "$soft" "$inv" "$work" FILE
        if cmp -s "$header" "$header.search"; then same="identical to the search's header file"; else same="DIFFERS from the search's header file"; fi
        echo "   $key.$ext: $(($(stat -c %s "$header") / 1968)) headers, $same; HEAD.FIN: $(completion "$key" HEAD)"
        rm -f "$header.search"
    done
done

echo
echo "== Hydrographic download (ferrow): HYD93, one file per survey, shifted to NAD 83 (ZUV31)"
mkdir -p "$out/hydro"
run_worker ferrow hydzuv DEMOHYD "$soft" "$work" "$out/hydro/" NOTUSED NOCARTER Surveys dfA93 \
    111111111111111111111111 ZUV31 11111111 siNEGATIVE duMETERS
echo "   DOWNLOAD.FIN: $(completion DEMOHYD DOWNLOAD)"

echo
echo "== Trackline download (tisselm): MGD77, one file per survey, Carter's depth correction"
mkdir -p "$out/trackline"
run_worker tisselm trkrux DEMOTRK "$soft" "$work" "$out/trackline/" NOTUSED CARTER Surveys dfA77 \
    111111111111111111111111 ZUV00 11111111 siNEGATIVE duMETERS
echo "   DOWNLOAD.FIN: $(completion DEMOTRK DOWNLOAD)"

echo
echo "== PostScript plots of both searches (orvelle): one map each, tracks coloured by survey"
mkdir -p "$out/plots"
for key in DEMOHYD DEMOTRK; do
    [ -f "$work$key.mgn" ] || { echo "   $key: no search results"; continue; }
    run_worker orvelle "$key" "$soft" "$inv" "$work" "$archive/coast/" SING surv NAVIGATION
    echo "   $key PLOT.FIN: $(completion "$key" PLOT)"
done
if [ -f "${work}DEMOTRK/DEMOTRK.ps" ]; then
    if command -v gs > /dev/null; then
        gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sPAPERSIZE=letter -dFIXEDMEDIA \
            -sOutputFile="$out/plots/DEMOTRK.png" "${work}DEMOTRK/DEMOTRK.ps" \
            && echo "   picture of the trackline plot: $out/plots/DEMOTRK.png"
    else
        echo "   (Ghostscript is not installed: no PNG of the plot)"
    fi
fi
for key in DEMOHYD DEMOTRK; do
    [ -f "$work$key/$key.ps" ] && echo "   plot: $work$key/$key.ps"
done

echo
echo "== What was written"
for key in DEMOHYD DEMOTRK; do
    echo "   search results: $work$key.mgn"
    for f in "$work$key"/*; do
        [ -e "$f" ] || continue
        echo "   $(printf '%9d' "$(stat -c %s "$f")")  $f"
    done
done
for f in "$out"/*/*; do
    [ -e "$f" ] || continue
    echo "   $(printf '%9d' "$(stat -c %s "$f")")  $f"
done
for kind in hydro trackline; do
    first=$(ls "$out/$kind" 2>/dev/null | head -n 1)
    [ -n "$first" ] || continue
    echo
    echo "== First records of $out/$kind/$first"
    head -n 3 "$out/$kind/$first" | tr -d '\r' | sed 's/^/   | /'
done
echo
[ -f "$out/plots/DEMOTRK.png" ] && echo "The plots are ${work}DEMOHYD/DEMOHYD.ps and ${work}DEMOTRK/DEMOTRK.ps; a picture of the second is $out/plots/DEMOTRK.png."
echo "Worker logs are in $demo/*.log; the archive stays in $archive."

# The front-end on the same archive. It starts the workers from [Path] SOFTWARE, the
# archive's software folder, so the built workers are linked in there beside its tables.
for program in zidorez tsearch wsearch headers orvelle tisselm ferrow; do
    [ -x "$bin/$program" ] && ln -sf "$(cd "$bin" && pwd)/$program" "$soft$program"
done
frontend=("$bin/tamvok" "${work}DEMOHYD.mgn")
echo
if [ ! -x "$bin/tamvok" ]; then
    echo "== (the front-end tamvok is not built)"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${TAMVOK_UNATTENDED:-}" ]; then
    echo "== Starting the front-end on the search DEMOHYD (log: $demo/tamvok.log)"
    echo "   File > New Search composes another search; Task > Search... runs this one again."
    nohup env TAMVOK_INI="$TAMVOK_INI" "${frontend[@]}" > "$demo/tamvok.log" 2>&1 &
else
    echo "== No display: start the front-end on the search DEMOHYD with"
    echo "   TAMVOK_INI=$TAMVOK_INI ${frontend[*]}"
fi
