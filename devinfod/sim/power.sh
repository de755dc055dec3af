# Power state of the simulated instrument (a fragment made by a script).
echo '<?xml version="1.0"?>'
echo '<power>'
echo '  <source>mains</source>'
echo '  <battery unit="percent">100</battery>'
echo '</power>'
