# Sourced by the end-to-end scripts that drive the real browser under Xvfb with xdotool.

# Opens FOLDER (an absolute path) in the tree by the keyboard. The tree has the focus and its
# root "/" is selected; for each name on the path the selected folder is opened (Right) and the
# name is typed, which the tree's type-ahead selects among the rows below. Selecting a folder
# lists it in the file list, so the last one ends up listed there. Nothing depends on what
# else the folders hold.
tree_open_folder() {
    local folder=$1 name
    local -a names
    IFS=/ read -ra names <<< "${folder#/}"
    for name in "${names[@]}"; do
        [ -n "$name" ] || continue
        xdotool key Right
        xdotool type --delay 20 "$name"
        # Keys typed after the type-ahead interval (Qt's 400 ms) start a new search.
        sleep 0.6
    done
}
