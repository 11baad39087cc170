| Icons site | http://icons.test/ | nice | me | A
| Other | http://o/ | desc
more | pub | B
| Same | HTTP://ICONS.TEST/ | d | p | C