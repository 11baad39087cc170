; --------------------------------------------------------
; Format: || Name1 || URL1 || Name2 || URL2
;
| Local | http://127.0.0.1/srv/
| B||ar | http://b/
| Again | HTTP://127.0.0.1/SRV/
