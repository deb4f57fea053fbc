<?php // An empty program: the start-up alone
