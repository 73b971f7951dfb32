# Bash completion for narrowtab: its options, the encodings of -e, the
# colours of --color, and files.
_narrowtab() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    -e | --encoding)
      mapfile -t COMPREPLY < <(compgen -W "auto cp866 utf-8 cp437 cp850 koi8-r" -- "$cur")
      return
      ;;
    -w | --width | -p | --padding)
      return
      ;;
    -o | --output)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  case $cur in
    --encoding=*)
      mapfile -t COMPREPLY < <(compgen -P --encoding= -W "auto cp866 utf-8 cp437 cp850 koi8-r" -- "${cur#--encoding=}")
      return
      ;;
    --color=*)
      mapfile -t COMPREPLY < <(compgen -P --color= -W "auto always never" -- "${cur#--color=}")
      return
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "--output= --encoding= --width= --padding= --dry-run --verbose --check --diff
        --color --color= --backup --backup= --expand-tabs --expand-tabs= --help --version -o -e -w -p -n -v -b -h -V --" -- "$cur")
      return
      ;;
  esac
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -o nospace -F _narrowtab narrowtab
