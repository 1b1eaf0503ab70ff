''')
sub(f,'jobs=(a b c d)\n','jobs=(a b c d e f)\n')
sub(f,'''  [d]="(d) libvips $(vips --version | sed 's/vips-//')"
)''','''  [d]="(d) libvips $(vips --version | sed 's/vips-//')"
  [e]="(e) tavrin-cli --mode dubois, as (a)"
  [f]="(f) tavrin-cli --auto"
)''')
sub(f,'''a_b=$(ratio "${med[a]}" "${med[b]}") c_a=$(ratio "${med[c]}" "${med[a]}") d_a=$(ratio "${med[d]}" "${med[a]}")''','''a_b=$(ratio "${med[a]}" "${med[b]}") c_a=$(ratio "${med[c]}" "${med[a]}") d_a=$(ratio "${med[d]}" "${med[a]}")
e_a=$(ratio "${med[e]}" "${med[a]}") f_a=$(ratio "${med[f]}" "${med[a]}")''')
sub(f,'''echo "| (a) peak memory per pixel''','''echo "| (e) / (a): Dubois against colour | $e_a | <= 1.2 | $(verdict "$e_a" 1.2 "<=") |"
echo "| (f) / (a): --auto adds at most a whole save | $f_a | <= 2 | $(verdict "$f_a" 2 "<=") |"
echo "| (a) peak memory per pixel''')
